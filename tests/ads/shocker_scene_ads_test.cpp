// The placements of the shocker scene as shipped: the battery panel's native ad and its
// cross-promo panels, the banner with the scene's camera, and the native full-screen ad.

#include <set>

#include "ads/admob.h"
#include "ads/admob_banner.h"
#include "ads/native_interstitial.h"
#include "placement_fixture.h"
#include "platform/ui/camera.h"
#include "platform/ui/display.h"
#include "platform/ui/world.h"
#include "scenes/manager.h"
#include "shocker/shocker_manager.h"
#include "scenes/manager_of_scene.h"
#include "shocker/sound_manager.h"

namespace {

using sim::Answer;

// The viewport is given in fractions of the screen: {0, 0, 1, 1} covers it all, and a larger y
// leaves a strip free below for a banner.
engine::Rect CameraRect() { return Manager::instance->cam->GetComponent<engine::Camera>()->rect; }

// Returns the index of the one active cross-promo panel. Any other number of active panels gives a
// negative value: -1 for none, -3 for two, -4 for three. A result of 0 or more therefore proves
// that exactly one is shown.
int ShownPromo() {
  int shown = -1, count = 0;
  for (int k = 0; k < 3; ++k) {
    if (Admob::instance->CrossPromo[static_cast<size_t>(k)]->activeSelf()) {
      shown = k;
      ++count;
    }
  }
  return count == 1 ? shown : -1 - count;
}

TEST(CrossPromoDraw, ThirdsOfOneToNinetyNine) {
  // The pairs sit on both sides of each border: 33 and 34, 66 and 67, with the ends 1 and 99.
  const std::pair<int, int> cases[] = {{1, 0}, {33, 0}, {34, 1}, {66, 1}, {67, 2}, {99, 2}};
  for (auto [draw, panel] : cases) EXPECT_EQ(ads::CrossPromoFor(draw), panel) << draw;
}

TEST_F(Placements, AnEmptyBatteryBeforeAnyAdShowsExactlyOneCrossPromoPanel) {
  Open("SampleScene", [](sim::AdSimulator& a) { a.SetAnswer("all", Answer::Fail); }, 12);
  Admob& admob = *Admob::instance;
  // Three failures take the index from 0 to 3, one past the last unit. Just two of them are
  // followed by a further try, which is why the lines below end at 2.
  EXPECT_EQ(admob.idAppIndex, 3);
  EXPECT_FALSE(admob.nativeLoaded);
  const auto lines = Lines();
  EXPECT_EQ(CountOf(lines, "Nije ucitao ADMOB CHARGE  reklamu"), 3u);
  EXPECT_EQ(CountOf(lines, "Pokusava da ucita sledeci ADMOB CHARGE : 1"), 1u);
  EXPECT_EQ(CountOf(lines, "Pokusava da ucita sledeci ADMOB CHARGE : 2"), 1u);

  // Through the real press: the gauge runs out, the panel shows on the next frame.
  ShockerManager& shocker = *ShockerManager::instance;
  shocker.buttonPlayShocker(true);
  // Long enough for the held button to drain the gauge and for the battery panel to appear.
  Seconds(6.2);
  EXPECT_TRUE(Manager::instance->BatteryPanel->activeSelf());
  EXPECT_FALSE(admob.adNativePanel->activeSelf());
  // The panel is drawn at random, so the check asks for exactly one and not for a particular one.
  EXPECT_GE(ShownPromo(), 0);

  // Every later call picks one panel anew, and over many calls each third comes up.
  std::set<int> seen;
  // With even thirds, a given panel would be missing from 60 draws with a chance of (2/3)^60, less
  // than one in ten billion.
  for (int i = 0; i < 60; ++i) {
    admob.CallNative();
    const int k = ShownPromo();
    // Stops at once on a negative result, which would otherwise enter the set as if it were a
    // panel.
    ASSERT_GE(k, 0);
    seen.insert(k);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(admob.idAppIndex, 3);  // the fallback leaves the index where the failures left it
  Requested("native");
  admob.RequestNativeAd();  // an exhausted chain waits for a new visit
  EXPECT_TRUE(Requested("native").empty());
}

TEST_F(Placements, AnEmptyBatteryWithAnAdShowsItAndTheChargeLoadsFromTheFirstUnit) {
  Open("SampleScene", [](sim::AdSimulator& a) { a.SetAnswer("adUnits.nativeTiles[0]", Answer::Fail); }, 12);
  Admob& admob = *Admob::instance;
  ASSERT_TRUE(admob.nativeLoaded);
  const auto loaded = Lines();
  EXPECT_EQ(CountOf(loaded, "UCitaoooo ADMOB CHARGE broj: 1"), 1u);  // unit 0 failed, unit 1 loaded
  EXPECT_EQ(admob.idAppIndex, 1);
  // Switched on by hand, so that CallNative has three panels to turn off and logs three lines.
  for (auto& promo : admob.CrossPromo) promo->SetActive(true);

  admob.CallNative();
  EXPECT_EQ(CountOf(Lines(), "Iskljucio CrossPromo panele"), 3u);
  for (auto& promo : admob.CrossPromo) EXPECT_FALSE(promo->activeSelf());
  EXPECT_TRUE(admob.adNativePanel->activeSelf());
  EXPECT_EQ(admob.adHeadline->text, admob.adNative->GetHeadlineText().value());
  EXPECT_EQ(admob.adCallToActionTextInButton->text, "INSTALL");
  // Showing the ad puts the index back from 1 to 0, which is why the charge further down asks for
  // unit 0 and not for the unit that filled last.
  EXPECT_EQ(admob.idAppIndex, 0);

  admob.CallNative();  // no new load: the same ad again
  EXPECT_TRUE(admob.adNativePanel->activeSelf());

  Requested("native");
  // Sets up by hand what an empty battery leaves behind, so that CallCharge has a panel to close.
  Manager::instance->BatteryPanel->SetActive(true);
  Manager::instance->bateryPanelActive = true;
  Manager::instance->CallCharge();
  EXPECT_EQ(Requested("native"), std::vector<std::string>{settings().adUnits.nativeTiles[0]});
  Frames(1);
  EXPECT_FALSE(admob.adNativePanel->activeSelf());  // the charge hides it with the battery panel
}

TEST_F(Placements, TheNativeBannerMovesTheCameraUpAndTheBatteryPanelTakesItDown) {
  Open("SampleScene");
  AdmobBANER& banner = *AdmobBANER::instance;
  ASSERT_TRUE(banner.nativeLoaded);
  EXPECT_TRUE(banner.NativeBannerIsReady);
  EXPECT_TRUE(banner.adNativePanel->activeInHierarchy());
  EXPECT_FLOAT_EQ(CameraRect().y, 0.068f);
  EXPECT_TRUE(ads().bannerViews().empty());  // no standard banner is ever made

  banner.BannersControl(false);
  EXPECT_FALSE(banner.adNativePanel->activeSelf());
  banner.BannersControl(true);
  EXPECT_TRUE(banner.adNativePanel->activeSelf());

  // The call the battery panel depends on: it hides whichever banner is up and gives the camera
  // the full screen again.
  ShockerManager::instance->CheckWhichBannerIsOn();
  EXPECT_FALSE(banner.adNativePanel->activeSelf());
  EXPECT_EQ(CameraRect(), (engine::Rect{0, 0, 1, 1}));

  Manager::instance->CallCharge();  // the banner comes back and the camera goes up again
  Frames(1);
  EXPECT_TRUE(banner.adNativePanel->activeSelf());
  EXPECT_FLOAT_EQ(CameraRect().y, 0.068f);
}

// The second choice for the banner slot. When the native unit fails, a standard banner is
// requested, and the camera then moves by that banner's real height instead of the fixed 0.068.
TEST_F(Placements, AStandardBannerTakesTheSlotWhenTheNativeBannerFails) {
  Open("SampleScene", [](sim::AdSimulator& a) { a.SetAnswer("adUnits.nativeBanner[0]", Answer::Fail); }, 10);
  AdmobBANER& banner = *AdmobBANER::instance;
  EXPECT_FALSE(banner.nativeLoaded);
  EXPECT_TRUE(banner.isBannerLoaded);
  EXPECT_EQ(banner.idAdMobBanner, 0);
  const float screen = static_cast<float>(engine().Service<engine::Display>().height);
  // The offset is the banner's share of the screen height: 100 pixels on a screen of 2000 would
  // give 0.05, which can be used directly as the camera's y.
  EXPECT_FLOAT_EQ(banner.OffsetForBannerAdMob, banner.bannerHeight / screen);
  EXPECT_FLOAT_EQ(banner.bannerHeight, ads().BannerHeightPixels());
  // The scene asked for it once it had loaded: shown, and the camera above it.
  EXPECT_TRUE(AdmobBANER::AdMobBannerShowed);
  ASSERT_EQ(ads().bannerViews().size(), 1u);
  EXPECT_TRUE(ads().bannerViews()[0].visible);
  EXPECT_FLOAT_EQ(CameraRect().y, banner.OffsetForBannerAdMob);

  ShockerManager::instance->CheckWhichBannerIsOn();
  EXPECT_FALSE(AdmobBANER::AdMobBannerShowed);
  // The view is hidden and not destroyed: it is still the first entry in the simulator's list.
  EXPECT_FALSE(ads().bannerViews()[0].visible);
  EXPECT_EQ(CountOf(Lines(), "Ukljucen je AdMob baner, spustam kameru i iskljucujem ga "), 1u);
}

TEST_F(Placements, ANewStandardBannerStaysHiddenUntilAsked) {
  // The failing native unit triggers the standard request, and its silent answer holds the test at
  // the point where the view exists but has no ad. Neither the view nor the camera may react yet.
  Open("SampleScene", [](sim::AdSimulator& a) { a.SetAnswer("adUnits.nativeBanner[0]", Answer::Fail); a.SetAnswer("adUnits.banner[0]", Answer::Silent); }, 10);
  ASSERT_EQ(ads().bannerViews().size(), 1u);
  EXPECT_FALSE(ads().bannerViews()[0].visible);
  EXPECT_FALSE(AdmobBANER::instance->isBannerLoaded);
  EXPECT_EQ(CameraRect(), (engine::Rect{0, 0, 1, 1}));
}

TEST_F(Placements, BannersControlBeforeAnythingLoadedOnlyLogs) {
  Open("SampleScene", [](sim::AdSimulator& a) { a.SetAnswer("all", Answer::Silent); });
  Lines();
  AdmobBANER::instance->BannersControl(true);
  // Comparing the complete log, not a count, shows that the call wrote this one line and nothing
  // else.
  EXPECT_EQ(Lines(), std::vector<std::string>{"Prikazuje baner"});
  AdmobBANER::instance->BannersControl(false);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Placements, HidingTheBannerHidesAShownNativePanelEvenWithoutItsAd) {
  Open("SampleScene");
  AdmobBANER& banner = *AdmobBANER::instance;
  ASSERT_TRUE(banner.adNativePanel->activeSelf());
  // The flag is cleared while the panel is up. Hiding must go by what is on the screen, otherwise
  // the panel would stay there once its ad has been used up.
  banner.nativeLoaded = false;
  banner.BannersControl(false);
  EXPECT_FALSE(banner.adNativePanel->activeSelf());
}

TEST_F(Placements, TryAgainResetsAtOnceAndRequestsTenSecondsLater) {
  Open("SampleScene", [](sim::AdSimulator& a) { a.SetAnswer("all", Answer::Silent); });
  AdmobBANER& banner = *AdmobBANER::instance;
  // Values other than 0, so that the reset to 0 can be seen.
  banner.idAppIndex = 1;
  banner.idAdMobBanner = 2;
  Lines();
  banner.TryAgain();
  EXPECT_EQ(banner.idAppIndex, 0);
  EXPECT_EQ(banner.idAdMobBanner, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Pozvan TryAgain Baner"});
  // The two waits bracket the ten seconds: 9.9 s are 594 frames and still without a request, and
  // 12 more frames reach 10.1 s.
  Seconds(9.9);
  EXPECT_EQ(CountOf(Lines(), "Pokusava da ucita nativeBanner broj: 0"), 0u);
  Seconds(0.2);
  EXPECT_EQ(CountOf(Lines(), "Pokusava da ucita nativeBanner broj: 0"), 1u);
}

TEST_F(Placements, TheFullScreenAdCoversTheScreenAndItsCloseRestoresEverything) {
  Open("SampleScene");
  NativeInterstitial& full = *NativeInterstitial::instance;
  AdmobBANER& banner = *AdmobBANER::instance;
  // The ad and the banner both have to be there beforehand, or the changes checked after
  // ShowNative would prove nothing.
  ASSERT_TRUE(NativeInterstitial::nativeIntAvailable);
  ASSERT_TRUE(banner.adNativePanel->activeSelf());
  EXPECT_TRUE(NativeInterstitial::firstTime);
  Lines();

  full.ShowNative();
  // Showing the ad uses it up: both flags fall at once, so another show cannot present the same
  // ad.
  EXPECT_FALSE(full.nativeLoaded);
  EXPECT_FALSE(NativeInterstitial::nativeIntAvailable);
  EXPECT_TRUE(full.adNativePanel->activeSelf());
  EXPECT_TRUE(full.button->activeSelf());
  EXPECT_FALSE(banner.adNativePanel->activeSelf());
  EXPECT_FALSE(SoundManager::instance->BGSource->isPlaying());
  EXPECT_TRUE(ManagerOfScene::SomethingIsTurnedOn);
  const auto shown = Lines();
  EXPECT_EQ(CountOf(shown, "Nema sta da ikljuci"), 1u);  // no list here: logged, and the show goes on
  EXPECT_EQ(app_.capture().Count(engine::LogLevel::Error), 0u);

  // The scene's frame step leaves the banner alone while the panel is up.
  Frames(3);
  EXPECT_FALSE(banner.adNativePanel->activeSelf());

  Requested("native");
  full.CloseInterstital();
  // Taken in one piece, because the order of the three lines is compared below.
  const auto closed = Lines();
  EXPECT_EQ(Requested("native"), std::vector<std::string>{settings().adUnits.nativeFullScreen[0]});
  const ptrdiff_t request = IndexOf(closed, "Pokusava da ucita native broj: 0");
  const ptrdiff_t note = IndexOf(closed, "Ucitava novu reklamu kada zatvori Native Interstitial");
  const ptrdiff_t colliders = IndexOf(closed, "Nema sta da ukljuci");
  // The first index is checked alone. If one of the later lines were missing, its -1 would fail
  // the comparison with the line before it.
  ASSERT_GE(request, 0);
  EXPECT_LT(request, note);
  EXPECT_LT(note, colliders);
  EXPECT_FALSE(full.adNativePanel->activeSelf());
  EXPECT_FALSE(full.button->activeSelf());
  EXPECT_FALSE(ManagerOfScene::SomethingIsTurnedOn);
  EXPECT_TRUE(banner.adNativePanel->activeSelf());
  // Checks the chosen clip and not isPlaying(): in SampleScene PlayBGSound fades the track
  // straight back to 0 and stops it.
  EXPECT_EQ(SoundManager::instance->BGSource->clip(), SoundManager::instance->BGClip[0]);
}

TEST_F(Placements, TheFullScreenAdStaysUpAcrossASceneChange) {
  Open("SampleScene");
  NativeInterstitial& full = *NativeInterstitial::instance;
  // The scene change is asked for before the ad is shown, and the two frames that follow let it
  // happen underneath the open panel.
  engine().scenes().LoadScene("SampleScene");
  full.ShowNative();
  Frames(2);
  EXPECT_TRUE(NativeInterstitial::instance->adNativePanel->activeInHierarchy());
  // The same address proves that the object itself survived, and was not replaced by a new one
  // from the loaded scene.
  EXPECT_EQ(NativeInterstitial::instance.get(), &full);
}

TEST_F(Placements, ClosingTheSettingsAsksForTheFullScreenAdEveryTime) {
  Open("SampleScene");
  Manager& m = *Manager::instance;
  // 0 opens the settings and 1 closes them; the close is what brings up the full-screen ad.
  m.SettingButton(0);
  m.SettingButton(1);
  EXPECT_TRUE(NativeInterstitial::instance->adNativePanel->activeSelf());
  EXPECT_FALSE(NativeInterstitial::nativeIntAvailable);
}

TEST_F(Placements, ATapOnAnyRegisteredPartOfAFilledPanelCountsAsLeavingTheApp) {
  Open("SampleScene");
  Manager::instance->BatteryPanel->SetActive(true);
  Admob::instance->CallNative();
  const std::string panel = "Canvas/BatteryPanel/NativeAdSlot/NativeAd/";
  for (const char* part : {"Icon", "Headline", "Advertiser", "CallToAction/Label", "MainImage", "Choices"}) {
    // The flag stays set after a tap, so it is cleared for each part; otherwise the first success
    // would hide a later failure.
    ManagerOfScene::SomethingIsTurnedOn = false;
    const ScriptLines out = app_.Run("click " + panel + part + "\nframes 4\n");
    // A status other than 0 means that the script itself failed, for instance on a wrong path, and
    // the flag would then say nothing about the tap.
    ASSERT_EQ(out.status, 0) << part;
    EXPECT_TRUE(ManagerOfScene::SomethingIsTurnedOn) << part;
  }
  ManagerOfScene::SomethingIsTurnedOn = false;
  app_.Run("click " + panel + "Badge\nframes 4\n");  // the badge is the panel's own, not the ad's
  EXPECT_FALSE(ManagerOfScene::SomethingIsTurnedOn);
}

// As the network's own view does: a part inside a box collider takes taps only while that
// collider is on, which is how the lists' ad tiles stop taking touches under a full-screen panel.
TEST_F(Placements, APartInsideASwitchedOffColliderTakesNoTaps) {
  Open("SampleScene");
  Manager::instance->BatteryPanel->SetActive(true);
  Admob::instance->CallNative();
  const std::string panel = "Canvas/BatteryPanel/NativeAdSlot/NativeAd";
  engine::GameObject* unit = engine().Find(panel);
  ASSERT_NE(unit, nullptr);
  auto* box = unit->AddComponent<engine::BoxCollider2D>();
  for (bool on : {false, true, false}) {
    box->SetEnabled(on);
    ManagerOfScene::SomethingIsTurnedOn = false;
    const ScriptLines out = app_.Run("click " + panel + "/Headline\nframes 4\n");
    ASSERT_EQ(out.status, 0) << on;
    EXPECT_EQ(ManagerOfScene::SomethingIsTurnedOn, on) << on;
  }
}

TEST_F(Placements, AnAdThatArrivesAfterItsSceneWasUnloadedIsDropped) {
  // The delay of 20 outlasts the 2 frames run here, so the first request is still open when the
  // scene is loaded anew.
  Open("SampleScene", [](sim::AdSimulator& a) { a.SetDelay(20); }, 2);
  // The Ref goes empty once its object is destroyed, while the static instance moves on to the new
  // scene's object. Keeping both allows the two to be checked separately.
  engine::Ref<Admob> first = Admob::instance;
  engine().scenes().LoadScene("SampleScene");
  Frames(30);
  EXPECT_FALSE(first);
  ASSERT_TRUE(Admob::instance);
  EXPECT_TRUE(Admob::instance->nativeLoaded);
  const auto lines = Lines();
  EXPECT_EQ(CountOf(lines, "Dropped the ad event \"native ad loaded\": its receiver no longer exists"), 1u);
  // Two ads were requested, but a single load is logged: the event for the old object was dropped
  // before it could reach the new one.
  EXPECT_EQ(CountOf(lines, "UCitaoooo ADMOB CHARGE broj: 0"), 1u);
  EXPECT_EQ(app_.capture().Count(engine::LogLevel::Error), 0u) << app_.Problems();
}

}  // namespace
