/*
 * Keeps the journal and the hook table in function-local statics, which outlive any single engine
 * and are therefore cleared for each new one. A probe callback goes through Record, which writes a
 * line with the current frame and then runs the hook stored under that same line. Tests read the
 * result back with FrameOf and JournalOf. StartEngine resets the shared state before it builds an
 * engine, and the registrations at the end make the probes known by name.
 */
#include "engine_fixture.h"

#include <algorithm>

namespace enginetest {

namespace {
// Runs parallel to Journal(): entry i is the frame of line i. Add lines through Note and empty
// both through ClearJournal, or FrameOf will pair lines with the wrong frames.
std::vector<uint64_t>& JournalFrames() {
  static std::vector<uint64_t> frames;
  return frames;
}
}  // namespace

std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

void Note(uint64_t frame, std::string line) {
  Journal().push_back(std::move(line));
  JournalFrames().push_back(frame);
}

void ClearJournal() {
  Journal().clear();
  JournalFrames().clear();
}

uint64_t FrameOf(std::string_view line) {
  auto& lines = Journal();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line) return JournalFrames()[i];
  }
  return 0;
}

std::vector<std::string> JournalOf(std::initializer_list<std::string_view> fragments) {
  std::vector<std::string> out;
  for (const std::string& line : Journal()) {
    for (std::string_view f : fragments) {
      if (line.find(f) != std::string::npos) {
        out.push_back(line);
        // A line that matches several fragments is still listed once.
        break;
      }
    }
  }
  return out;
}

std::map<std::string, Hook>& Hooks() {
  static std::map<std::string, Hook> hooks;
  return hooks;
}

void JournalProbe::Record(std::string_view callback) {
  std::string line = name() + "." + std::string(callback);
  Note(engine().frameCount(), line);
  // Uses find, not operator[], which would add an empty hook that throws when called.
  auto it = Hooks().find(line);
  if (it == Hooks().end()) return;
  Hook hook = it->second;  // a hook may change the table
  hook(*this);
}

engine::Sequence JournalProbe::Blink() {
  Record("Blink.begin");
  co_await engine::NextFrame();
  Record("Blink.end");
}

void JournalProbe::Register(engine::ClassBuilder<JournalProbe>& c) {
  c.field("count", &JournalProbe::count);
  c.field("speed", &JournalProbe::speed);
  c.field("flag", &JournalProbe::flag);
  c.field("label", &JournalProbe::label);
  c.field("offset", &JournalProbe::offset);
  c.field("target", &JournalProbe::target);
  c.field("peer", &JournalProbe::peer);
  c.field("targets", &JournalProbe::targets);
  c.op("Ping", &JournalProbe::Ping);
  c.op("Pong", &JournalProbe::Pong);
  c.op("SetCount", &JournalProbe::SetCount);
  c.op("SetFlag", &JournalProbe::SetFlag);
  c.op("SetSpeed", &JournalProbe::SetSpeed);
  c.op("SetLabel", &JournalProbe::SetLabel);
  c.op("Doubled", &JournalProbe::Doubled);
  c.op("Fail", &JournalProbe::Fail);
  c.op("Blink", &JournalProbe::Blink);
}

void DerivedProbe::Register(engine::ClassBuilder<DerivedProbe>& c) {
  c.base<JournalProbe>();
  c.field("extra", &DerivedProbe::extra);
}

engine::Ref<SlotProbe> SlotProbe::instance;

void SlotProbe::Awake() {
  claimed = engine::ClaimSlot(instance, *this);
  // Calls Note directly, so no hook runs for these lines.
  Note(engine().frameCount(), name() + (claimed ? ".claimed" : ".refused"));
}

void SlotProbe::Register(engine::ClassBuilder<SlotProbe>& c) {
  c.field("serial", &SlotProbe::serial);
  c.instanceSlot(&SlotProbe::instance);
}

// May be called again within a test to start over with another folder. Hooks are cleared before
// the old engine goes, so no leftover hook can run during its shutdown.
void EngineTest::StartEngine(const std::filesystem::path& folder) {
  ClearJournal();
  Hooks().clear();
  // The slot is static and would otherwise carry over from the previous test.
  SlotProbe::instance.reset();
  // Ends the old engine before the new one is built; assigning alone would let both exist for a
  // moment.
  engine_.reset();
  engine::EngineOptions options;
  options.assetFolders = {folder};
  // A fixed seed makes random draws repeat from run to run.
  options.seed = 1234;
  engine_ = std::make_unique<engine::Engine>(std::move(options));
  log_ = std::make_shared<engine::LogCapture>();
  // The capture joins after construction, so it holds only what is logged from here on.
  engine_->log().AddSink(log_);
}

JournalProbe& EngineTest::AddProbe(const std::string& name, engine::GameObject* parent) {
  engine::GameObject& o = engine_->CreateObject(name, parent);
  return *o.AddComponent<JournalProbe>();
}

std::vector<std::string> EngineTest::TakeErrors() {
  std::vector<std::string> out;
  // Entries below error level are taken from the capture too, and are dropped here.
  for (const engine::LogEntry& e : log_->Take()) {
    if (e.level == engine::LogLevel::Error) out.push_back(e.text);
  }
  return out;
}

}  // namespace enginetest

using enginetest::DerivedProbe;
using enginetest::JournalProbe;
using enginetest::SlotProbe;
// The using declarations above let the macro take bare class names, the form in which tests and
// error texts refer to them.
ENGINE_REGISTER(JournalProbe);
ENGINE_REGISTER(DerivedProbe);
ENGINE_REGISTER(SlotProbe);
