#pragma once
// Shared pieces of the animation tests: a journal of "<frame> <line>" entries, receiver
// components with operations of every argument kind, a component with a colour, and a
// fixture owning an engine over the animation test data with its log captured.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/animation/animation_clip.h"
#include "platform/ui/animation/animator.h"
#include "platform/ui/animation/animator_controller.h"

namespace animtest {

inline constexpr double kDt = 1.0 / 60;

std::vector<std::string>& Journal();
void Note(const engine::Engine& e, std::string_view line);  // "<frame> <line>"
// The entries that contain `fragment`, in order.
std::vector<std::string> JournalOf(std::string_view fragment);

// Receives animation events; every call writes "<object>.<op>(<arg>)".
class EventProbe : public engine::Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  engine::Ref<engine::GameObject> victim;   // what Smash destroys
  engine::Ref<engine::GameObject> sleeper;  // what Reveal shows
  engine::Ref<engine::Animator> partner;    // where Cue plays

  void Mark() { Record("Mark()"); }
  void Count(int n) {
    count = n;
    Record("Count(" + std::to_string(n) + ")");
  }
  void Speed(float s) {
    speed = s;
    Record("Speed(" + std::to_string(s) + ")");
  }
  void Flag(bool b) {
    flag = b;
    Record(b ? "Flag(true)" : "Flag(false)");
  }
  void Label(const std::string& s) {
    label = s;
    Record("Label(" + s + ")");
  }
  void Fail();
  void PlayState(const std::string& state);  // plays on this object's animator
  void Hide() { gameObject().SetActive(false); }
  void Smash();   // destroys `victim`
  void Reveal();  // shows `sleeper`
  void Cue(const std::string& state);  // plays `state` on `partner`
  void Vanish();  // destroys this object

  void Record(const std::string& what);
  static void Register(engine::ClassBuilder<EventProbe>& c);
};

// A second receiver class, to see that an event reaches every component with the operation.
class EchoProbe : public engine::Component {
 public:
  void Mark();
  static void Register(engine::ClassBuilder<EchoProbe>& c);
};

// Something with a registered colour, as pictures and texts have.
class Tint : public engine::Component {
 public:
  engine::Color color{0.2f, 0.4f, 0.6f, 1.0f};
  static void Register(engine::ClassBuilder<Tint>& c);
};

// A field named "color" that is not a colour: fading must leave it alone.
class ColorName : public engine::Component {
 public:
  std::string color = "red";
  static void Register(engine::ClassBuilder<ColorName>& c);
};

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { engine_.reset(); }

  engine::Engine& eng() { return *engine_; }
  void Frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(dt);
  }

  // Clips and controllers written in the test, found by name like loaded files.
  void UseClip(const std::string& name, std::string_view text);
  void UseController(const std::string& name, std::string_view text);

  // A new object with an EventProbe and an animator on `controller`, under `parent` (or at
  // the top level). `prepare` sees it before it is in the world, as a scene file would build
  // it: children, more components, fields.
  using Prepare = std::function<void(engine::GameObject&, engine::Animator&)>;
  engine::Animator& MakeAnimated(const std::string& name, const std::string& controller, const Prepare& prepare = nullptr,
                                 engine::GameObject* parent = nullptr);
  EventProbe& ProbeOf(engine::Animator& a) { return *a.gameObject().GetComponent<EventProbe>(); }

  std::vector<std::string> TakeErrors();

  std::shared_ptr<engine::LogCapture> log_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace animtest
