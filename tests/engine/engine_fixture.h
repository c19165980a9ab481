#pragma once
// Shared pieces of the engine tests: a journal that probes write "Object.Callback" lines to
// (with the frame each happened in), hooks that give a probe callback extra behaviour, the
// probe components themselves, and a fixture that owns an engine with a log capture.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace enginetest {

inline constexpr double kDt = 1.0 / 60;

class JournalProbe;

// The journal: what happened, in order.
std::vector<std::string>& Journal();
void Note(uint64_t frame, std::string line);
void ClearJournal();
// The frame of the first line equal to `line`; 0 when it never happened.
uint64_t FrameOf(std::string_view line);
// The lines that contain one of the fragments (".Update", "tick."), in order.
std::vector<std::string> JournalOf(std::initializer_list<std::string_view> fragments);

// Extra behaviour for one probe callback, keyed like its journal line ("Player.Update").
// The hook runs after the line is written.
using Hook = std::function<void(JournalProbe&)>;
std::map<std::string, Hook>& Hooks();

// Records every callback it gets, and carries fields and operations of each kind the registry
// handles, so scene files, bindings and copies can be checked against it.
class JournalProbe : public engine::Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  engine::Vec3 offset{};
  engine::Ref<engine::GameObject> target;
  engine::Ref<JournalProbe> peer;
  std::vector<engine::Ref<engine::GameObject>> targets;

  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override { Record("Update"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void OnApplicationFocus(bool hasFocus) override { Record(hasFocus ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationPause(bool paused) override { Record(paused ? "Pause(true)" : "Pause(false)"); }

  void Ping() { Record("Ping"); }
  void Pong() { Record("Pong"); }
  void SetCount(int n) {
    count = n;
    Record("SetCount");
  }
  void SetFlag(bool b) { flag = b; }
  void SetSpeed(float s) { speed = s; }
  void SetLabel(const std::string& s) { label = s; }
  int Doubled() const { return count * 2; }
  void Fail() { throw std::runtime_error("probe failure"); }
  // Writes "Blink.begin", waits one frame, writes "Blink.end".
  engine::Sequence Blink();

  void Record(std::string_view callback);

  static void Register(engine::ClassBuilder<JournalProbe>& c);
};

// A probe of a derived class: its registration names JournalProbe as the base.
class DerivedProbe : public JournalProbe {
 public:
  int extra = 0;
  static void Register(engine::ClassBuilder<DerivedProbe>& c);
};

// Claims its class's static instance slot on Awake, the way shared services do.
class SlotProbe : public engine::Component {
 public:
  static engine::Ref<SlotProbe> instance;
  bool claimed = false;
  int serial = 0;
  void Awake() override;
  static void Register(engine::ClassBuilder<SlotProbe>& c);
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(SHOCKER_TEST_DATA_DIR); }
  void TearDown() override {
    Hooks().clear();
    engine_.reset();
  }

  // A fresh engine over one asset folder, seeded, with its log captured.
  void StartEngine(const std::filesystem::path& folder);

  engine::Engine& eng() { return *engine_; }
  void Frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(dt);
  }
  // A new top-level object (or child) with one probe.
  JournalProbe& AddProbe(const std::string& name, engine::GameObject* parent = nullptr);
  // The texts logged at error level since the last call.
  std::vector<std::string> TakeErrors();

  std::shared_ptr<engine::LogCapture> log_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace enginetest
