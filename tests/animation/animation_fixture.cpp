/*
 * Records what happens during animation tests as text lines stamped with the engine's frame count,
 * so a test can compare the order and the frame of events in one list. Clip events call the
 * registered probe operations by name, and these write to a journal shared by the whole process.
 * SetUp clears that journal and builds a new engine before each test. Clips and controllers
 * written in a test go into the engine's assets under a name, and MakeAnimated looks its
 * controller up there, so they have to be put in first.
 */
#include "animation_fixture.h"

#include <stdexcept>

namespace animtest {

std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

void Note(const engine::Engine& e, std::string_view line) {
  Journal().push_back(std::to_string(e.frameCount()) + " " + std::string(line));
}

// The match may fall anywhere in the line, frame number included: "3 " finds frame 3, but would
// find frame 13 as well.
std::vector<std::string> JournalOf(std::string_view fragment) {
  std::vector<std::string> out;
  for (const std::string& line : Journal()) {
    if (line.find(fragment) != std::string::npos) out.push_back(line);
  }
  return out;
}

void EventProbe::Record(const std::string& what) { Note(engine(), name() + "." + what); }

// Records before throwing, so the journal shows that the call arrived.
void EventProbe::Fail() {
  Record("Fail()");
  throw std::runtime_error("probe failure");
}

void EventProbe::PlayState(const std::string& state) {
  Record("PlayState(" + state + ")");
  gameObject().GetComponent<engine::Animator>()->Play(state);
}

void EventProbe::Smash() {
  Record("Smash()");
  engine().Destroy(*victim);
}

void EventProbe::Reveal() {
  Record("Reveal()");
  sleeper->SetActive(true);
}

void EventProbe::Cue(const std::string& state) {
  Record("Cue(" + state + ")");
  partner->Play(state);
}

// The line is written first, while the object is still there to give its name.
void EventProbe::Vanish() {
  Record("Vanish()");
  engine().Destroy(gameObject());
}

// These strings are what a clip's "function" entry must match.
void EventProbe::Register(engine::ClassBuilder<EventProbe>& c) {
  c.field("label", &EventProbe::label);
  c.op("Mark", &EventProbe::Mark);
  c.op("Count", &EventProbe::Count);
  c.op("Speed", &EventProbe::Speed);
  c.op("Flag", &EventProbe::Flag);
  c.op("Label", &EventProbe::Label);
  c.op("Fail", &EventProbe::Fail);
  c.op("PlayState", &EventProbe::PlayState);
  c.op("Hide", &EventProbe::Hide);
  c.op("Smash", &EventProbe::Smash);
  c.op("Reveal", &EventProbe::Reveal);
  c.op("Cue", &EventProbe::Cue);
  c.op("Vanish", &EventProbe::Vanish);
}

// "Echo" tells this line from the one EventProbe writes for the same event on the same object.
void EchoProbe::Mark() { Note(engine(), name() + ".Echo.Mark()"); }
void EchoProbe::Register(engine::ClassBuilder<EchoProbe>& c) { c.op("Mark", &EchoProbe::Mark); }

void Tint::Register(engine::ClassBuilder<Tint>& c) { c.field("color", &Tint::color); }
void ColorName::Register(engine::ClassBuilder<ColorName>& c) { c.field("color", &ColorName::color); }

void AnimationTest::SetUp() {
  Journal().clear();
  engine::EngineOptions options;
  options.assetFolders = {std::filesystem::path(SHOCKER_TEST_DATA_DIR) / "animation"};
  options.seed = 1234;
  engine_ = std::make_unique<engine::Engine>(std::move(options));
  log_ = std::make_shared<engine::LogCapture>();
  engine_->log().AddSink(log_);
  engine::RegisterAnimationLoaders(engine_->assets());
}

void AnimationTest::UseClip(const std::string& name, std::string_view text) {
  eng().assets().Put(engine::ParseAnimationClip(text, name, name));
}

void AnimationTest::UseController(const std::string& name, std::string_view text) {
  eng().assets().Put(engine::ParseAnimatorController(text, name, name, eng().assets()));
}

// The object is built detached because an animator enters its default state as soon as it becomes
// active; prepare must have finished by then. Moving the owning pointer leaves the object where it
// is, so the returned reference stays valid.
engine::Animator& AnimationTest::MakeAnimated(const std::string& name, const std::string& controller,
                                              const Prepare& prepare, engine::GameObject* parent) {
  auto object = eng().CreateDetached(name);
  object->AddComponent<EventProbe>();
  auto* animator = object->AddComponent<engine::Animator>();
  // An asset of another type gives a null controller here.
  animator->controller = std::dynamic_pointer_cast<engine::AnimatorController>(eng().assets().Get(controller));
  if (prepare) prepare(*object, *animator);
  if (parent) parent->AddChild(std::move(object));
  else eng().AttachRoot(std::move(object));
  return *animator;
}

// Warnings are left out, so an empty result does not mean an empty log.
std::vector<std::string> AnimationTest::TakeErrors() {
  std::vector<std::string> out;
  for (const engine::LogEntry& e : log_->Take()) {
    if (e.level == engine::LogLevel::Error) out.push_back(e.text);
  }
  return out;
}

}  // namespace animtest

using animtest::ColorName;
using animtest::EchoProbe;
using animtest::EventProbe;
using animtest::Tint;
ENGINE_REGISTER(EventProbe);
ENGINE_REGISTER(EchoProbe);
ENGINE_REGISTER(Tint);
ENGINE_REGISTER(ColorName);
