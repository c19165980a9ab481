/*
 * Register binds the probe's fields and operations to string names, which is how code that knows
 * only those names can steer it. The engine's callbacks change fields that can then be read back,
 * while the operations cover plain results, an exception, logging, stored values, pixels and a
 * coroutine. The static handle leads to the probe that claimed it in Awake.
 */
#pragma once
// A small component that the driver tests steer: fields of every kind, operations with each
// argument kind, a sequence, a scene change and the preferences store.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/storage/preferences.h"
#include "platform/ui/texture.h"

class DriverProbe : public engine::Component {
 public:
  static engine::Ref<DriverProbe> instance;

  int updates = 0;
  float speed = 1;
  std::string label;
  bool flag = false;
  engine::Vec3 offset{};
  engine::Color tint{};
  engine::Ref<engine::GameObject> target;
  std::vector<engine::Ref<engine::GameObject>> targets;
  engine::TexturePtr texture;

  // A later probe leaves the handle alone while the first holder lives. Once that holder is
  // destroyed the handle tests false, and the next probe to awake takes it.
  void Awake() override {
    if (!instance) instance = this;
  }
  void Update() override { ++updates; }
  void OnApplicationFocus(bool hasFocus) override { focus = hasFocus; }
  bool focus = true;

  // Reads the counter without changing it: after 3 updates, Add(4) returns 7.
  int Add(int amount) { return updates + amount; }
  float Scale(float factor) { return speed * factor; }
  void SetLabel(const std::string& text) { label = text; }
  void Toggle(bool on) { flag = on; }
  void Fail() { throw std::runtime_error("probe failure"); }
  void GoTo(const std::string& scene) { scenes().LoadScene(scene); }
  void Shout() { log().Warning("probe shout"); }
  void Remember(int value) {
    prefs().SetInt("ProbeKey", value);
    prefs().Save();
  }
  int Recall() { return prefs().GetInt("ProbeKey", -1); }
  void MakeTexture() {
    // The two sizes differ so that swapped axes would show: x runs from 0 to 1 and y from 0 to 2,
    // and the pixels set below are opposite corners.
    texture = std::make_shared<engine::Texture2D>("made", 2, 3);
    texture->SetPixel(1, 0, {1, 0, 0, 1});
    texture->SetPixel(0, 2, {0, 0, 1, 0.5f});
    texture->Apply();
  }
  int Roll() { return random().Range(0, 1000000); }
  // The child stays active across the wait and is switched off when the sequence resumes. The
  // object must have a child named "Child".
  engine::Sequence Blink() {
    engine::GameObject* child = gameObject().FindChild("Child");
    child->SetActive(true);
    co_await engine::Wait(0.5);
    child->SetActive(false);
  }

  static void Register(engine::ClassBuilder<DriverProbe>& c) {
    c.field("updates", &DriverProbe::updates)
        .field("speed", &DriverProbe::speed)
        .field("label", &DriverProbe::label)
        .field("flag", &DriverProbe::flag)
        .field("focus", &DriverProbe::focus)
        .field("offset", &DriverProbe::offset)
        .field("tint", &DriverProbe::tint)
        .field("target", &DriverProbe::target)
        .field("targets", &DriverProbe::targets)
        .op("Add", &DriverProbe::Add)
        .op("Scale", &DriverProbe::Scale)
        .op("SetLabel", &DriverProbe::SetLabel)
        .op("Toggle", &DriverProbe::Toggle)
        .op("Fail", &DriverProbe::Fail)
        .op("GoTo", &DriverProbe::GoTo)
        .op("Shout", &DriverProbe::Shout)
        .op("Remember", &DriverProbe::Remember)
        .op("Recall", &DriverProbe::Recall)
        .op("Roll", &DriverProbe::Roll)
        .op("MakeTexture", &DriverProbe::MakeTexture)
        .field("texture", &DriverProbe::texture)
        .op("Blink", &DriverProbe::Blink)
        .instanceSlot(&instance);
  }
};
