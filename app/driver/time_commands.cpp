// Driver commands that run frames and read or change how game time passes.

#include <cmath>

#include "driver/command_support.h"
#include "driver/commands.h"
#include "platform/engine/engine.h"

namespace driver {

namespace {

constexpr double kTimeEpsilon = 1e-9;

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
    int ran = 0;
    for (; ran < n && !d.appQuitRequested(); ++ran) d.RunFrame();
    c.Print(Json{{"frames", ran}, {"time", TimeJson(d.engine().time().time())}});
  });

  d.AddCommand("dt", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    double s = ParseSeconds(c.args[0].text, "dt");
    if (s <= 0) throw CommandError("dt must be more than 0");
    d.SetFrameDelta(s);
    c.Print(Json{{"dt", Number(s)}});
  });

  d.AddCommand("timescale", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    double x = ParseSeconds(c.args[0].text, "timescale");
    d.engine().time().setTimeScale(static_cast<float>(x));
    c.Print(Json{{"timescale", Number(x)}});
  });

  d.AddCommand("wait", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    double s = ParseSeconds(c.args[0].text, "wait");
    if (s > 0 && d.engine().time().timeScale() <= 0) throw CommandError("game time stands still (timescale 0)");
    const double start = d.engine().time().time();
    int frames = 0;
    while (d.engine().time().time() - start + kTimeEpsilon < s && !d.appQuitRequested()) {
      d.RunFrame();
      ++frames;
    }
    c.Print(Json{{"frames", frames}, {"time", TimeJson(d.engine().time().time())}});
  });

  d.AddCommand("until-scene", [&d](Command& c) {
    c.ExpectArgs(1, 2);
    const std::string& name = c.args[0].text;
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
