// What the shock cycle asks of the phone: vibration and the flashing torch through the
// simulated device, its failures, and the camera-permission flow back into the settings.

#include "prefs/keys.h"
#include "shocker_fixture.h"

namespace {

void SetInt(engine::Preferences& p, std::string_view key, int v) { p.SetInt(std::string(key), v); }

TEST_F(ShockerScene, VibrationRunsForTheWholeHoldWithOneRepeatingWaveform) {
  Open([](engine::Preferences& p) { SetInt(p, prefs::kVibration, 1); });
  EXPECT_EQ(Device().LiveRefs(), 1u);  // only the vibrator service is held
  Shocker().buttonPlayShocker(true);
  ASSERT_TRUE(Device().vibrating());
  ASSERT_TRUE(Device().lastWaveform());
  EXPECT_EQ(Device().lastWaveform()->timings, (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(Device().lastWaveform()->repeat, 0);
  Frame(600);  // ten seconds: the gauge empties after six and the shock ends like a release
  EXPECT_FALSE(Device().vibrating());
  EXPECT_EQ(Device().vibrateCalls(), 1);
  EXPECT_EQ(Device().cancelCalls(), 1);
  EXPECT_EQ(Device().LiveRefs(), 1u);
}

TEST_F(ShockerScene, VibrationOffStillCancelsOnRelease) {
  Open();
  Shocker().buttonPlayShocker(true);
  Shocker().buttonPlayShocker(false);
  EXPECT_EQ(Device().vibrateCalls(), 0);
  EXPECT_EQ(Device().cancelCalls(), 1);
}

TEST_F(ShockerScene, OffAndroidEveryVibrationCallWarns) {
  Open([](engine::Preferences& p) { SetInt(p, prefs::kVibration, 1); });
  platform_->app().SetPlatform(application::RuntimePlatform::Desktop);
  LoadSceneAgain();
  capture_->Take();
  Shocker().buttonPlayShocker(true);
  Shocker().buttonPlayShocker(false);
  EXPECT_EQ(capture_->Count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Warning, "Vibration not supported on this platform"));
}

TEST_F(ShockerScene, TheTorchFlashesEveryThirtyMillisecondsAndTheSecondHoldStartsOn) {
  Open([](engine::Preferences& p) { SetInt(p, prefs::kLight, 1); });
  dt_ = 0.01;
  auto torch = [&] { return Device().torch().begin()->second; };
  Shocker().buttonPlayShocker(true);
  std::vector<bool> seen{torch()};
  for (int i = 0; i < 9; ++i) {
    Frame();
    seen.push_back(torch());
  }
  // Off for the first 0.03 s of the first hold, then on, off, on...
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, true, true, false, false, false, true}));
  const int switches = Device().torchSwitches();
  const uint64_t calls = Device().methodCalls();
  Shocker().buttonPlayShocker(false);
  EXPECT_EQ(Device().methodCalls() - calls, 4u);  // the switch's three calls, and the vibrator's cancel
  EXPECT_FALSE(torch());
  EXPECT_EQ(Device().torchSwitches(), switches + 1);
  EXPECT_EQ(Device().LiveRefs(), 1u);  // each switch gave back its three references

  Frame(10);
  Shocker().buttonPlayShocker(true);
  EXPECT_TRUE(torch());
  Shocker().buttonPlayShocker(false);
}

TEST_F(ShockerScene, AFailingTorchNeverInterruptsTheRelease) {
  Open([](engine::Preferences& p) { SetInt(p, prefs::kLight, 1); });
  Device().SetTorchFault(sim::TorchFault::InUse);
  capture_->Take();
  Shocker().buttonPlayShocker(true);
  Frame(3);
  Shocker().buttonPlayShocker(false);
  EXPECT_FALSE(Shocker().electricity->activeSelf());  // the release ran to its end
  EXPECT_GE(capture_->Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(Device().LiveRefs(), 1u);
}

TEST_F(ShockerScene, ThePermissionAnswerSwitchesTheLightOfTheShockerScene) {
  Open();
  Manager& m = Scene();
  EXPECT_TRUE(m.LightPermisionPanel->activeSelf());  // first visit
  Device().SetPermissionMode(std::string(android::kCameraPermission), sim::PermissionMode::Ask);
  m.AllowDenyForPermision(1);
  ASSERT_TRUE(Device().permissionDialog());
  Device().AnswerPermissionDialog(true);
  EXPECT_FALSE(m.lightActive);  // the answer reaches the game on the main thread, next frame
  Frame();
  EXPECT_TRUE(m.lightActive);
  EXPECT_FALSE(m.LightPermisionPanel->activeSelf());
  EXPECT_TRUE(m.SettingsPanel->activeSelf());
  EXPECT_EQ(store_->GetInt(std::string(prefs::kLight), 0), 1);
  EXPECT_EQ(store_->GetInt(std::string(prefs::kPermisionForFirstTime), 0), 1);
  EXPECT_FALSE(m.lightOnImage->activeSelf());  // the image follows 0.3 s later
  Frame(18);
  EXPECT_TRUE(m.lightOnImage->activeSelf());
  EXPECT_FALSE(m.lightOffImage->activeSelf());
}

// The system's refusal is the answer: the in-app panel closes with the light off.
TEST_F(ShockerScene, ADeniedPermissionLeavesTheLightOffAndClosesThePanel) {
  Open();
  Device().SetPermissionMode(std::string(android::kCameraPermission), sim::PermissionMode::AskDeny);
  Scene().AllowDenyForPermision(1);
  Frame(2);
  EXPECT_FALSE(Scene().lightActive);
  EXPECT_EQ(store_->GetInt(std::string(prefs::kLight), -1), 0);
  EXPECT_EQ(store_->GetInt(std::string(prefs::kPermisionForFirstTime), 0), 0);
  EXPECT_FALSE(Scene().LightPermisionPanel->activeSelf());
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Log, " Nije Prihvatio "));
}

}  // namespace
