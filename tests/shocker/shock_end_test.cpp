// Ways a shock ends besides a release: the controller going away with its scene, and the
// gauge running out; and how often a failing torch is reported.

#include <cmath>
#include <functional>

#include "prefs/keys.h"
#include "shocker_fixture.h"

namespace {

void SetInt(engine::Preferences& p, std::string_view key, int v) { p.SetInt(std::string(key), v); }

void EverythingOn(engine::Preferences& p) {
  SetInt(p, prefs::kVibration, 1);
  SetInt(p, prefs::kLight, 1);
}

struct LeaveCase {
  const char* name;
  std::function<void(engine::Engine&, ShockerManager&)> leave;
};

class LeavingMidShock : public ShockerScene, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingMidShock, EndsTheShockAsAReleaseWould) {
  Open(EverythingOn);
  Shocker().buttonPlayShocker(true);
  Frame(2);  // the torch comes on after 0.03 s
  ASSERT_TRUE(Device().vibrating());
  ASSERT_TRUE(ShockSource().isPlaying());
  ASSERT_TRUE(Device().torch().begin()->second);
  const int cancels = Device().cancelCalls();

  GetParam().leave(*engine_, Shocker());
  Frame(3);
  EXPECT_FALSE(Device().vibrating());
  EXPECT_EQ(Device().cancelCalls(), cancels + 1);
  EXPECT_FALSE(Device().torch().begin()->second);
  EXPECT_FALSE(ShockSource().isPlaying());  // the sound manager outlives the scene
  EXPECT_EQ(app_.Problems().find("Exception"), std::string::npos) << app_.Problems();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingMidShock,
    ::testing::Values(LeaveCase{"SceneChange", [](engine::Engine& e, ShockerManager&) { e.LoadSceneNow("SampleScene"); }},
                      LeaveCase{"ModelDestroyed", [](engine::Engine& e, ShockerManager& s) { e.Destroy(s.gameObject()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShockerScene, LeavingAfterAReleaseCancelsNothingMore) {
  Open(EverythingOn);
  Shocker().buttonPlayShocker(true);
  Frame(2);
  Shocker().buttonPlayShocker(false);
  const int cancels = Device().cancelCalls();
  const int switches = Device().torchSwitches();
  engine_->LoadSceneNow("SampleScene");
  EXPECT_EQ(Device().cancelCalls(), cancels);
  EXPECT_EQ(Device().torchSwitches(), switches);
}

// The gauge is empty after exactly six seconds of drain steps, whatever the frame rate: the
// press drains once at once, then each frame once.
TEST_F(ShockerScene, AFullGaugeEmptiesOnTheFrameThatCompletesSixSeconds) {
  for (int fps : {30, 60, 120, 144}) {
    Open(nullptr, 1.0 / fps);
    Shocker().buttonPlayShocker(true);
    int frames = 0;
    while (Battery() > 0 && frames < 2000) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames + 1, 6 * fps) << fps << " frames per second";
    Shocker().buttonPlayShocker(false);
  }
}

TEST_F(ShockerScene, AFailingTorchIsReportedOnceAHold) {
  Open([](engine::Preferences& p) { SetInt(p, prefs::kLight, 1); });
  Device().SetTorchFault(sim::TorchFault::NoFlash);
  for (int hold = 1; hold <= 2; ++hold) {
    capture_->Take();
    Shocker().buttonPlayShocker(true);
    Frame(120);  // two seconds: about sixty switches
    Shocker().buttonPlayShocker(false);
    EXPECT_EQ(capture_->Count(engine::LogLevel::Error), 1u) << "hold " << hold;
    EXPECT_NE(app_.Problems().find("does not have a flash unit"), std::string::npos) << app_.Problems();
    Frame(10);
  }
}

}  // namespace
