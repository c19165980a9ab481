/*
 * Owns the engine and driver a test runs against and can rebuild them, while the log capture and
 * the in-memory store last as long as the object. MakeEngine has to come before Driver, Run,
 * Frames and At, since all four work on its engine.
 */
#include "support/test_app.h"

#include <stdexcept>

#include "driver/driver.h"
#include "platform/audio/wav.h"
#include "platform/render/image_io.h"
#include "platform/ui/animation/animator_controller.h"

namespace testsupport {

TestApp::TestApp() : capture_(std::make_shared<engine::LogCapture>()) {
  log_.AddSink(capture_);
  store_ = engine::SqlitePreferences::OpenInMemory(log_);
}

// The driver and the engine go before the store they use.
TestApp::~TestApp() {
  driver_.reset();
  engine_.reset();
}

engine::Engine& TestApp::MakeEngine(const EngineSetup& setup) {
  // The old driver was built over the old engine, so it goes first; the next Driver call makes one
  // over the new engine.
  driver_.reset();
  engine_.reset();
  engine::EngineOptions o;
  o.assetFolders = setup.assetFolders;
  o.seed = setup.seed;
  o.log = &log_;
  o.prefs = setup.prefs ? setup.prefs : store_.get();
  engine_ = std::make_unique<engine::Engine>(o);
  if (setup.loaders) {
    engine::RegisterImageLoaders(engine_->assets());
    engine::RegisterAudioLoaders(engine_->assets());
    engine::RegisterAnimationLoaders(engine_->assets());
  }
  return *engine_;
}

driver::Driver& TestApp::Driver(engine::Preferences* prefs) {
  if (!engine_) throw std::logic_error("the driver needs an engine first");
  // `prefs` counts only on the call that builds the driver; later calls return the existing one
  // whatever they pass.
  if (!driver_) driver_ = std::make_unique<driver::Driver>(driver::DriverServices{*engine_, *capture_, prefs ? *prefs : *store_, store_.get()}, out_);
  return *driver_;
}

ScriptLines TestApp::Run(const std::string& script) { return RunDriverScript(Driver(), out_, script); }

void TestApp::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine_->RunFrame(dt);
}

engine::GameObject& TestApp::At(const std::string& path) {
  engine::GameObject* o = engine_->FindPath(path);
  if (!o) throw std::runtime_error("no object at " + path);
  return *o;
}

std::string TestApp::Problems() const {
  std::string all;
  for (const auto& e : capture_->Entries()) {
    if (e.level != engine::LogLevel::Log) all += e.text + "\n";
  }
  return all;
}

}  // namespace testsupport
