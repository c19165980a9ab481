/*
 * Reads a script line by line, splits each line into words and hands it to the handler registered
 * under its first word. Handlers report failure by throwing; the error becomes a line of output
 * and the script goes on, with the failure kept for the final status. Frames run only when
 * something calls RunFrame, which first does the queued work and then steps the engine.
 */
#include "driver/driver.h"

#include "driver/commands.h"

#include <istream>
#include <ostream>

#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_limits.h"
#include "platform/engine/registry.h"

namespace driver {

namespace {

// Whether the game has asked the app to end: the frame that asked is the last one run.
bool AppQuit(engine::Engine& engine) {
  // Without app services nothing can ask to quit, so the answer is false.
  const auto* app = engine.FindService<application::AppServices>();
  return app && app->quitRequested();
}

}  // namespace

void Command::Print(const Json& output) { driver.Emit(output); }
void Command::Failed() { driver.failed_ = true; }

const std::string& Command::Arg(size_t index, const char* what) const {
  if (index >= args.size()) throw CommandError(name + " needs " + what);
  return args[index].text;
}

// For example, limits 2 and 3 give "takes 2 to 3 arguments", and equal limits name a single
// number.
void Command::ExpectArgs(size_t min, size_t max) const {
  if (args.size() < min || args.size() > max) {
    throw CommandError(name + " takes " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                       " argument" + (max == 1 ? "" : "s"));
  }
}

Driver::Driver(DriverServices services, std::ostream& out) : services_(services), out_(out) {
  AddTimeCommands(*this);
  AddObjectCommands(*this);
  AddSessionCommands(*this);
  AddInputCommands(*this);
  AddDeviceCommands(*this);
  AddRenderCommands(*this);
  AddMemoryCommands(*this);
  AddAdsCommands(*this);
}

// A name registered twice keeps the later handler.
void Driver::AddCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

void Driver::Emit(const Json& line) {
  // Text that is not valid UTF-8 gets replacement characters; the strict default would throw.
  // Flushing each line lets a reader follow along while the script runs.
  out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  out_.flush();
}

void Driver::RunFrame() {
  std::vector<std::function<void()>> work;
  // Emptying the queue first makes the work run once, and lets it queue more for the following
  // frame without changing the list being walked.
  work.swap(beforeFrame_);
  for (auto& w : work) w();
  for (auto& w : everyFrame_) w();
  services_.engine.RunFrame(dt_);
}

int Driver::Run(std::istream& script) {
  failed_ = false;
  quit_ = false;
  std::string line;
  int number = 0;
  // Both quit tests come before the read, so no further line is taken from the script once either
  // is set.
  while (!quit_ && !AppQuit(services_.engine) && std::getline(script, line)) {
    // Skipped lines count too, so reported numbers match the script.
    ++number;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    Execute(line.substr(first), number);
  }
  return failed_ ? 1 : 0;
}

void Driver::Execute(const std::string& line, int lineNumber) {
  try {
    std::vector<Word> words = SplitWords(line);
    // Needs at least one word; Run ensures the line is not blank.
    Command cmd{*this, words.front().text, {words.begin() + 1, words.end()}, lineNumber, ""};
    size_t space = line.find_first_of(" \t");
    if (space != std::string::npos) {
      size_t from = line.find_first_not_of(" \t", space);
      if (from != std::string::npos) cmd.rest = line.substr(from);
      while (!cmd.rest.empty() && (cmd.rest.back() == '\r' || cmd.rest.back() == ' ')) cmd.rest.pop_back();
    }
    auto it = commands_.find(cmd.name);
    if (it == commands_.end()) throw CommandError("unknown command \"" + cmd.name + "\"");
    it->second(cmd);
  } catch (const std::exception& e) {
    failed_ = true;
    // Many messages quote the line's words; a script line can be any length.
    Emit(Json{{"error", engine::Excerpt(e.what(), 4 * engine::kMaxQuotedBytes)}, {"line", lineNumber}});
  }
  // Between commands no component code is running, so destroyed objects can go now.
  services_.engine.CollectGarbage();
}

engine::Component& Driver::ResolveClass(const std::string& className) {
  const engine::ClassInfo* info = engine::Registry::Get().Find(className);
  if (!info) throw CommandError("unknown class \"" + className + "\"");
  // An empty slot is not an error: the search of the scene below takes over.
  if (info->instanceSlot) {
    if (engine::Component* c = info->instanceSlot().get()) return *c;
  }
  auto found = services_.engine.FindComponents(*info, true);
  if (found.empty()) throw CommandError("no active " + className + " in the scene");
  return *found.front();
}

bool Driver::appQuitRequested() { return AppQuit(services_.engine); }

}  // namespace driver
