// Driver commands that run frames and read or change how game time passes.

#include <cmath>

#include "driver/command_support.h"
#include "driver/commands.h"
#include "platform/engine/engine.h"

namespace driver {

namespace {

constexpr double kTimeEpsilon = 1e-9;

// Beyond these, game time loses its meaning long before a script could use it, and a few
// more frames would make it infinite.
constexpr double kMaxFrameDelta = 60;
constexpr double kMaxTimeScale = 100;

std::string Text(double d) { return Number(d).dump(); }

// The frames a wait of `seconds` of game time takes at the current frame length and scale,
// refused up front when that is more than one command may run.
void CheckWaitFits(Driver& d, double seconds, const char* what) {
  const double perFrame = d.frameDelta() * d.engine().time().timeScale();
  if (perFrame <= 0) return;
  const double frames = std::ceil(seconds / perFrame - kTimeEpsilon);
  if (frames > static_cast<double>(kMaxCommandFrames)) {
    throw CommandError(std::string(what) + " of " + Text(seconds) + " s would take more than " +
                       std::to_string(kMaxCommandFrames) + " frames of " + Text(perFrame) +
                       " s, the most one command may run");
  }
}

// Called before each frame of a command; stops a wait that would never end (game time that
// no longer grows once it is large and the frames are short).
void CountFrame(int frames, const char* what) {
  if (frames >= kMaxCommandFrames) {
    throw CommandError(std::string(what) + " stopped after " + std::to_string(kMaxCommandFrames) +
                       " frames, the most one command may run");
  }
}

}  // namespace

void AddTimeCommands(Driver& d) {
  d.AddCommand("frames", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    Word w{c.args[0].text, false};
    int n = 0;
    try {
      n = engine::ValueToInt(ParseLiteral(w));
    } catch (const std::exception&) {
      throw CommandError("frames needs a whole number of frames");
    }
    if (n < 0) throw CommandError("frames needs a whole number of frames");
    if (n > kMaxCommandFrames) {
      throw CommandError("frames runs at most " + std::to_string(kMaxCommandFrames) + " frames per command, not " +
                         std::to_string(n));
    }
    int ran = 0;
    for (; ran < n && !d.appQuitRequested(); ++ran) d.RunFrame();
    c.Print(Json{{"frames", ran}, {"time", TimeJson(d.engine().time().time())}});
  });

  d.AddCommand("dt", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    double s = ParseSeconds(c.args[0].text, "dt");
    if (s <= 0) throw CommandError("dt must be more than 0");
    if (s > kMaxFrameDelta) throw CommandError("dt must be at most " + Text(kMaxFrameDelta) + " s, not " + Text(s));
    d.SetFrameDelta(s);
    c.Print(Json{{"dt", Number(s)}});
  });

  d.AddCommand("timescale", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    double x = ParseSeconds(c.args[0].text, "timescale");
    if (x > kMaxTimeScale) throw CommandError("timescale must be at most " + Text(kMaxTimeScale) + ", not " + Text(x));
    d.engine().time().SetTimeScale(static_cast<float>(x));
    c.Print(Json{{"timescale", Number(x)}});
  });

  d.AddCommand("wait", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    double s = ParseSeconds(c.args[0].text, "wait");
    if (s > 0 && d.engine().time().timeScale() <= 0) throw CommandError("game time stands still (timescale 0)");
    CheckWaitFits(d, s, "a wait");
    const double start = d.engine().time().time();
    int frames = 0;
    while (d.engine().time().time() - start + kTimeEpsilon < s && !d.appQuitRequested()) {
      CountFrame(frames, "wait");
      d.RunFrame();
      ++frames;
    }
    c.Print(Json{{"frames", frames}, {"time", TimeJson(d.engine().time().time())}});
  });

  d.AddCommand("until-scene", [&d](Command& c) {
    c.ExpectArgs(1, 2);
    const std::string& name = c.args[0].text;
    // A name with no scene file would only run into the limit; it is refused before any frame.
    if (!d.engine().scenes().IsLoaded(name) && d.engine().scenes().SceneFile(name).empty()) {
      throw CommandError("there is no scene \"" + name + "\"");
    }
    // A limit is only a limit: a scene that comes early ends the wait, so a long one is not
    // refused up front; the frame bound still ends it.
    double limit = c.args.size() > 1 ? ParseSeconds(c.args[1].text, "the time limit") : 30.0;
    const double gameStart = d.engine().time().time();
    const double realStart = d.engine().time().realtimeSinceStartup();
    int frames = 0;
    while (!d.engine().scenes().IsLoaded(name)) {
      if (d.appQuitRequested()) throw CommandError("the app quit before scene \"" + name + "\" was loaded");
      const double game = d.engine().time().time() - gameStart;
      const double real = d.engine().time().realtimeSinceStartup() - realStart;
      // With game time stopped, real time bounds the wait so that it always ends.
      if (game + kTimeEpsilon >= limit || (d.engine().time().timeScale() <= 0 && real + kTimeEpsilon >= limit)) {
        throw CommandError("scene \"" + name + "\" was not loaded within " + Number(limit).dump() + " s (the scene is \"" +
                           d.engine().scenes().activeScene() + "\")");
      }
      CountFrame(frames, "until-scene");
      d.RunFrame();
      ++frames;
    }
    c.Print(Json{{"scene", name}, {"frames", frames}});
  });

  d.AddCommand("scene", [&d](Command& c) {
    c.ExpectArgs(0, 0);
    c.Print(Json{{"scene", d.engine().scenes().activeScene()}});
  });
}

}  // namespace driver
