// The shock cycle: press and release, the sound per model, the drain and the charge.

#include <cmath>

#include "prefs/keys.h"
#include "shocker_fixture.h"

namespace {

void SetInt(engine::Preferences& p, std::string_view key, int v) { p.SetInt(std::string(key), v); }

TEST_F(ShockerScene, PressRaisesThePictureShowsTheEffectsAndReleaseReturnsToRest) {
  Open([](engine::Preferences& p) { SetInt(p, prefs::kShocker, 3); });
  ShockerManager& s = Shocker();
  ASSERT_EQ(s.WhichShocker, 3);
  const float rest = s.transform().position().y;
  EXPECT_TRUE(s.ShockIsEnable);
  EXPECT_TRUE(s.TapToShockText->activeSelf());

  s.buttonPlayShocker(true);
  EXPECT_FALSE(s.ShockIsEnable);
  EXPECT_TRUE(s.electricity->activeSelf());
  EXPECT_FALSE(s.TapToShockText->activeSelf());
  EXPECT_TRUE(s.buttonsOnOff[0]->activeSelf());
  EXPECT_FALSE(s.buttonsOnOff[1]->activeSelf());
  EXPECT_TRUE(ShockSource().isPlaying());
  EXPECT_EQ(ShockSource().clip()->name(), "shock_0.wav");
  for (auto& o : s.objectsED) EXPECT_FALSE(o->activeSelf());

  // The flash shows on one frame and hides on the next, for as long as the button is held.
  std::vector<bool> flash;
  for (int i = 0; i < 6; ++i) {
    Frame();
    flash.push_back(s.electricityPanel->activeSelf());
  }
  EXPECT_EQ(flash, (std::vector<bool>{false, true, false, true, false, true}));
  EXPECT_FLOAT_EQ(s.transform().position().y, rest + 1.5f);

  s.buttonPlayShocker(false);
  EXPECT_FALSE(s.electricity->activeSelf());
  EXPECT_FALSE(s.electricityPanel->activeSelf());
  EXPECT_FALSE(ShockSource().isPlaying());
  EXPECT_TRUE(s.buttonsOnOff[1]->activeSelf());
  Frame(2);
  EXPECT_FALSE(s.ShockIsEnable);  // still returning
  EXPECT_FALSE(s.electricityPanel->activeSelf());  // the blinking stopped with the release
  Frame();
  EXPECT_TRUE(s.ShockIsEnable);
  EXPECT_FLOAT_EQ(s.transform().position().y, rest);
  for (auto& o : s.objectsED) EXPECT_TRUE(o->activeSelf());
}

TEST_F(ShockerScene, EachModelShocksWithItsOwnSound) {
  struct Case {
    int model;
    const char* clip;
  };
  for (Case c : {Case{4, "shock_1.wav"}, Case{5, "shock_0.wav"}, Case{0, "shock_1.wav"}, Case{2, "shock_0.wav"}}) {
    SCOPED_TRACE(c.model);
    Open([&](engine::Preferences& p) { SetInt(p, prefs::kShocker, c.model); });
    Shocker().buttonPlayShocker(true);
    EXPECT_EQ(ShockSource().clip()->name(), c.clip);
    Shocker().buttonPlayShocker(false);
  }
}

TEST_F(ShockerScene, PressesWhileReturningOrMutedBehaveAsDescribed) {
  Open();
  ShockerManager& s = Shocker();
  s.buttonPlayShocker(true);
  Frame(5);
  s.buttonPlayShocker(false);
  Frame();
  s.buttonPlayShocker(true);  // within 0.05 s of the release: ignored
  EXPECT_FALSE(s.electricity->activeSelf());
  EXPECT_TRUE(s.collorElectricity);

  // A second release only stops the sound again.
  Frame(3);
  ASSERT_TRUE(s.ShockIsEnable);
  s.buttonPlayShocker(false);
  EXPECT_TRUE(s.ShockIsEnable);

  store_->SetInt(std::string(prefs::kSound), 1);
  s.buttonPlayShocker(true);
  EXPECT_FALSE(ShockSource().isPlaying());  // muted: the press stops the shock source
}

TEST_F(ShockerScene, WithSkinOnTheLastTwoHiddenObjectsStayHidden) {
  Open([](engine::Preferences& p) { SetInt(p, prefs::kSkin, 1); });
  ShockerManager& s = Shocker();
  s.buttonPlayShocker(true);
  s.buttonPlayShocker(false);
  Frame(4);
  ASSERT_EQ(s.objectsED.size(), 4u);
  EXPECT_TRUE(s.objectsED[0]->activeSelf());
  EXPECT_TRUE(s.objectsED[1]->activeSelf());
  EXPECT_FALSE(s.objectsED[2]->activeSelf());
  EXPECT_FALSE(s.objectsED[3]->activeSelf());
}

// At any frame rate the gauge empties after 6 s and refills in 0.5 s, each within one frame.
class DrainAtFrameRate : public ShockerScene, public ::testing::WithParamInterface<double> {};

TEST_P(DrainAtFrameRate, EmptiesInSixSecondsAndChargesInHalfASecond) {
  const double dt = GetParam();
  Open(nullptr, dt);
  ShockerManager& s = Shocker();
  s.buttonPlayShocker(true);
  int frames = 0;
  while (Battery() > 0 && frames < 10000) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames * dt, 6.0, dt + 1e-9);
  EXPECT_FALSE(Scene().BatteryPanel->activeSelf());  // the empty reaction comes a frame later
  Frame();
  EXPECT_TRUE(Scene().BatteryPanel->activeSelf());
  EXPECT_TRUE(Scene().bateryPanelActive);
  EXPECT_FALSE(s.electricity->activeSelf());  // the shock ended as on a release
  EXPECT_FALSE(ShockSource().isPlaying());
  s.buttonPlayShocker(false);  // the user's own release later only repeats the stops
  Frame(int(std::ceil(0.06 / dt)));
  ASSERT_TRUE(s.ShockIsEnable);

  Scene().CallCharge();
  EXPECT_FALSE(s.ShockIsEnable);
  frames = 0;
  while (Battery() < 1 && frames < 10000) {
    EXPECT_FALSE(s.ShockIsEnable);
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames * dt, 0.5, dt + 1e-9);
  EXPECT_FALSE(Scene().BatteryPanel->activeSelf());
  Frame();
  EXPECT_TRUE(s.ShockIsEnable);
  EXPECT_EQ(Battery(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, DrainAtFrameRate, ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144));

TEST_F(ShockerScene, ALongFrameEmptiesTheGaugeWithoutGoingBelowZero) {
  Open();
  Shocker().batteryFill->SetFillAmount(0.05f);
  dt_ = 0.5;
  Frame();  // the drain takes the previous frame's duration
  Shocker().buttonPlayShocker(true);
  EXPECT_EQ(Battery(), 0.0f);
}

}  // namespace
