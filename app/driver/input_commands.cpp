// Driver commands that touch the game as a person would: through the input queue and the
// interface event system, at the next frame.

#include <cmath>

#include "driver/commands.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/input/input.h"
#include "platform/ui/display.h"

namespace driver {

namespace {

float ParseNumber(const Command& c, size_t index, const char* what) {
  const std::string& text = c.Arg(index, what);
  try {
    double d = engine::ValueToDouble(ParseLiteral(Word{text, false}));
    if (!std::isfinite(d)) throw std::runtime_error("not finite");
    return static_cast<float>(d);
  } catch (const std::exception&) {
    throw CommandError(std::string(what) + " must be a number, not \"" + text + "\"");
  }
}

bool SameBranch(const engine::GameObject& a, const engine::GameObject& b) {
  for (const engine::GameObject* p = &a; p; p = p->parent()) {
    if (p == &b) return true;
  }
  for (const engine::GameObject* p = &b; p; p = p->parent()) {
    if (p == &a) return true;
  }
  return false;
}

// Where a finger goes to touch PATH. A person cannot touch what is not shown, so a new touch
// on a hidden object, on one outside the screen or on one that something else covers at that
// point fails, naming the cover; lifting a finger from one (`touchable` false) does not. A
// drag starts on its object's centre as it is (`exposed` false): a long list's middle may lie
// below the screen.
engine::Vec2 PointOf(Driver& d, const std::string& path, bool touchable = true, bool exposed = true) {
  engine::GameObject* object = d.engine().FindPath(path);
  if (!object) throw CommandError("no object at \"" + path + "\"");
  if (touchable && !object->activeInHierarchy()) {
    throw CommandError("\"" + path + "\" is hidden (not active in the hierarchy), so it cannot be touched");
  }
  auto& events = d.engine().Service<engine::EventSystem>();
  auto point = events.ScreenPointOf(*object);
  if (!point) throw CommandError("\"" + path + "\" is not on the screen (no camera sees it)");
  if (!touchable || !exposed) return *point;
  const engine::Display& screen = d.engine().Service<engine::Display>();
  if (point->x < 0 || point->y < 0 || point->x >= screen.width || point->y >= screen.height) {
    throw CommandError("\"" + path + "\" is off the screen (its centre is at " + std::to_string(std::lround(point->x)) + ", " +
                       std::to_string(std::lround(point->y)) + " on a " + std::to_string(screen.width) + " x " +
                       std::to_string(screen.height) + " screen, y from the bottom)");
  }
  // The touch goes to the frontmost target at that point: it must be the object itself, a
  // part of it, or what carries it.
  const engine::EventSystem::Hit hit = events.Raycast(*point);
  if (hit.object && !SameBranch(*hit.object, *object)) {
    throw CommandError("\"" + path + "\" is covered at its centre by \"" + hit.object->Path() + "\"");
  }
  return *point;
}

Json InputLine(const Command& c) { return Json{{"input", c.name + (c.rest.empty() ? "" : " " + c.rest)}}; }

}  // namespace

void AddInputCommands(Driver& d) {
  // The driver's one finger: whether it is down after what has been queued so far, and the
  // PATH a `press` holds it on (empty when a raw touch put it down, or it is up).
  struct Finger {
    bool down = false;
    std::string pressedOn;
  };
  auto finger = std::make_shared<Finger>();
  auto lift = [finger] {
    finger->down = false;
    finger->pressedOn.clear();
  };

  d.AddCommand("press", [&d, finger](Command& c) {
    c.ExpectArgs(1, 1);
    engine::Vec2 p = PointOf(d, c.args[0].text);
    d.engine().Service<engine::Input>().QueueTouch(engine::TouchPhase::Began, p);
    finger->down = true;
    finger->pressedOn = c.args[0].text;
    c.Print(InputLine(c));
  });
  d.AddCommand("release", [&d, finger, lift](Command& c) {
    c.ExpectArgs(1, 1);
    const std::string& path = c.args[0].text;
    if (finger->pressedOn != path) {
      throw CommandError("release " + path + " needs an earlier press " + path +
                         (finger->pressedOn.empty() ? "" : " (the finger is held on " + finger->pressedOn + ")"));
    }
    engine::Vec2 p = PointOf(d, path, false);
    d.engine().Service<engine::Input>().QueueTouch(engine::TouchPhase::Ended, p);
    lift();
    c.Print(InputLine(c));
  });
  d.AddCommand("click", [&d, lift](Command& c) {
    c.ExpectArgs(1, 1);
    engine::Vec2 p = PointOf(d, c.args[0].text);
    auto& input = d.engine().Service<engine::Input>();
    input.QueueTouch(engine::TouchPhase::Began, p);
    input.QueueTouch(engine::TouchPhase::Ended, p);
    lift();
    c.Print(InputLine(c));
  });
  // A drag lifts the finger at its end, unless a press on PATH holds it down.
  d.AddCommand("drag", [&d, finger, lift](Command& c) {
    c.ExpectArgs(3, 3);
    const std::string& path = c.args[0].text;
    const bool held = finger->down && finger->pressedOn == path;
    engine::Vec2 start = PointOf(d, path, !held, false);
    engine::Vec2 to{ParseNumber(c, 1, "X"), ParseNumber(c, 2, "Y")};
    auto& input = d.engine().Service<engine::Input>();
    if (!held) input.QueueTouch(engine::TouchPhase::Began, start);
    input.QueueTouch(engine::TouchPhase::Moved, to);
    if (!held) {
      input.QueueTouch(engine::TouchPhase::Ended, to);
      lift();
    }
    c.Print(InputLine(c));
  });
  d.AddCommand("touch", [&d, finger](Command& c) {
    c.ExpectArgs(3, 5);
    if (c.args.size() == 4) throw CommandError("touch takes both DX and DY, or neither");
    const std::string& name = c.args[0].text;
    engine::TouchPhase phase;
    if (name == "began") phase = engine::TouchPhase::Began;
    else if (name == "moved") phase = engine::TouchPhase::Moved;
    else if (name == "stationary") phase = engine::TouchPhase::Stationary;
    else if (name == "ended") phase = engine::TouchPhase::Ended;
    else throw CommandError("the phase must be began, moved, stationary or ended, not \"" + name + "\"");
    engine::Vec2 p{ParseNumber(c, 1, "X"), ParseNumber(c, 2, "Y")};
    const bool explicitDelta = c.args.size() == 5;
    engine::Vec2 delta = explicitDelta ? engine::Vec2{ParseNumber(c, 3, "DX"), ParseNumber(c, 4, "DY")} : engine::Vec2{};
    d.engine().Service<engine::Input>().QueueTouch(phase, p, 0, delta, explicitDelta);
    finger->down = phase != engine::TouchPhase::Ended;
    finger->pressedOn.clear();
    c.Print(InputLine(c));
  });
  d.AddCommand("key", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    if (c.args[0].text != "back") throw CommandError("the only key is back");
    d.engine().Service<engine::Input>().QueueKeyUp(engine::Key::Escape);
    c.Print(InputLine(c));
  });
  d.AddCommand("focus", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    const std::string& v = c.args[0].text;
    if (v != "gained" && v != "lost") throw CommandError("focus takes gained or lost");
    d.engine().SetFocus(v == "gained");
    c.Print(InputLine(c));
  });
  d.AddCommand("pause", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    const std::string& v = c.args[0].text;
    if (v != "on" && v != "off") throw CommandError("pause takes on or off");
    d.engine().SetPause(v == "on");
    c.Print(InputLine(c));
  });
}

}  // namespace driver
