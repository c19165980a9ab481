#pragma once
// The automation driver: runs a script of commands against the engine, one JSON line of
// output per command. See docs/driver.md for the commands and their output.

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/script.h"
#include "driver/values.h"

namespace engine {
class Engine;
class Framebuffer;
class LogCapture;
class Preferences;
class SqlitePreferences;
}  // namespace engine

namespace driver {

// A command that cannot be carried out; printed as {"error": ..., "line": N}.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Driver;

struct Command {
  Driver& driver;
  std::string name;
  std::vector<Word> args;
  int line = 0;
  std::string rest;  // the line after the command's name, as written

  void Print(const Json& output);  // one line of output
  void Failed();                   // the command failed although it printed its own line
  const std::string& Arg(size_t index, const char* what) const;  // throws CommandError when absent
  void ExpectArgs(size_t min, size_t max) const;
};

struct DriverServices {
  engine::Engine& engine;
  engine::LogCapture& logs;
  engine::Preferences& prefs;
  engine::SqlitePreferences* store = nullptr;  // for prefs dump; optional
  // Draws the simulated phone's overlays over a picture, as the window shows them; optional.
  std::function<void(engine::Framebuffer&)> deviceOverlay = nullptr;
};

class Driver {
 public:
  using Handler = std::function<void(Command&)>;

  Driver(DriverServices services, std::ostream& out);

  void AddCommand(const std::string& name, Handler handler);
  // Work to do just before the next frame runs (input for that frame, for example).
  void BeforeNextFrame(std::function<void()> work) { beforeFrame_.push_back(std::move(work)); }
  // Work to do before every frame (a backend that reads the time, for example).
  void OnEveryFrame(std::function<void()> work) { everyFrame_.push_back(std::move(work)); }

  // Runs the script; returns 0 when every command succeeded, 1 otherwise.
  int Run(std::istream& script);
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }  // the script ends after the current command
  bool appQuitRequested();              // the game asked the app to end

  void RunFrame();
  double frameDelta() const { return dt_; }
  void SetFrameDelta(double seconds) { dt_ = seconds; }
  engine::Engine& engine() { return services_.engine; }
  DriverServices& services() { return services_; }
  void Emit(const Json& line);

  // The component a command names by class: the live static slot, else the first active one.
  engine::Component& ResolveClass(const std::string& className);

 private:
  void Execute(const std::string& line, int lineNumber);

  DriverServices services_;
  std::ostream& out_;
  std::map<std::string, Handler> commands_;
  std::vector<std::function<void()>> beforeFrame_;
  std::vector<std::function<void()>> everyFrame_;
  double dt_ = 1.0 / 60.0;
  bool failed_ = false;
  bool quit_ = false;

  friend struct Command;
};

}  // namespace driver
