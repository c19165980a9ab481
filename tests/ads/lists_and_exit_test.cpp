// The native tiles of the model lists, the exit panel of the main menu and the full-screen
// ad's hand-over to the second network, on the shipped scenes.

#include "ads/admob_banner.h"
#include "ads/admob_tiles.h"
#include "ads/native_interstitial.h"
#include "ads/on_exit.h"
#include "placement_fixture.h"
#include "platform/input/event_system.h"
#include "platform/ui/world.h"
#include "scenes/manager_of_scene.h"
#include "services/interstitial_is.h"
#include "services/iron_source_manager.h"
#include "shocker/sound_manager.h"

namespace {

using sim::Answer;

// Ends in a slash so that a tile's name, or a deeper path, can be appended directly.
const char* kTiles = "Canvas/ScrollView/Content/";

// Whether every click area of the list's ad tiles is switched on.
std::vector<bool> Colliders(engine::Engine& e) {
  std::vector<bool> on;
  for (int k = 0; k < 3; ++k) {
    engine::GameObject* tile = e.FindPath(std::string(kTiles) + "AdTile" + std::to_string(k));
    // A click area has its collider on itself or on its first child. An area with neither makes
    // GetChild(0) fail, which the broken-tile test below relies on.
    for (const auto& d : tile->GetChild(0)->children()) {
      auto* box = d->GetComponent<engine::BoxCollider2D>();
      if (!box) box = d->GetChild(0)->GetComponent<engine::BoxCollider2D>();
      on.push_back(box->enabled());
    }
  }
  return on;
}

// Units 0 and 1 fail and unit 2 fills, so each class's index goes 0, 1, 2 and the load is logged
// with "broj: 2". The second half fails all units and expects the panels the other way round.
TEST_F(Placements, EachTileShowsItsAdAtOnceOrItsCrossPromoWhenEveryUnitFailed) {
  Open("ChoseGun1", [](sim::AdSimulator& a) {
    a.SetAnswer("adUnits.nativeTiles[0]", Answer::Fail);
    a.SetAnswer("adUnits.nativeTiles[1]", Answer::Fail);
  }, 4);
  // The index is one per class: all three members try the same unit ids, each on its own index.
  Frames(10);
  // Lines() drains the log, so one snapshot has to serve all the counts below.
  const auto lines = Lines();
  for (const char* name : {"AdMob1", "AdMob2", "AdMob3"}) {
    EXPECT_EQ(CountOf(lines, std::string("Nije ucitao ") + name + ": 0"), 1u) << name;
    EXPECT_EQ(CountOf(lines, std::string("UCitaoooo ") + name + " broj: 2"), 1u) << name;
  }
  EXPECT_EQ(CountOf(lines, "Pokusava da ucita sledeci AdMob2 : 1"), 1u);
  EXPECT_EQ(CountOf(lines, "Pokusava da ucita sledeci AdMob1 : 1"), 0u);  // AdMob1 has no next-try line
  EXPECT_EQ(CountOf(lines, "Prikazuje AdMob1"), 1u);
  EXPECT_EQ(Admob1::idAppIndex, 2);
  EXPECT_TRUE(Admob1::instance->adNativePanel->activeSelf());
  EXPECT_FALSE(Admob1::instance->CrossPromo->activeSelf());
  EXPECT_FALSE(Admob1::instance->button->activeSelf());

  // All three failing: the cross-promo panel with its button, the ad panel hidden.
  Open("ChoseGun2", [](sim::AdSimulator& a) { a.SetAnswer("all", Answer::Fail); }, 14);
  for (ads::NativeTile<Admob3>* t : {static_cast<ads::NativeTile<Admob3>*>(Admob3::instance1.get())}) {
    EXPECT_FALSE(t->adNativePanel->activeSelf());
    EXPECT_TRUE(t->CrossPromo->activeSelf());
    EXPECT_TRUE(t->button->activeSelf());
  }
  EXPECT_EQ(CountOf(Lines(), "Nije ucitao nijedan AdMob2, ukljucuje CrossPromo "), 1u);
}

TEST_F(Placements, ATileThatIsNotShownKeepsItsPanelsWhenEveryUnitFails) {
  // The delay of 4 outlasts the 2 frames Open runs, so the tile is hidden while its first request
  // is still unanswered.
  Open("ChoseGun1", [](sim::AdSimulator& a) { a.SetAnswer("all", Answer::Fail); a.SetDelay(4); }, 2);
  engine::GameObject& tile = *engine().FindPath(std::string(kTiles) + "AdTile1");
  tile.SetActive(false);
  Frames(20);
  Admob2& member = *Admob2::instance1;
  // Three failures move the index from 0 to 3, one past the last unit: the chain runs to its end
  // on a hidden tile, and just the panel switch is left out.
  EXPECT_EQ(Admob2::idAppIndex, 3);
  EXPECT_FALSE(member.adNativePanel->activeSelf());
  EXPECT_TRUE(member.CrossPromo->activeSelf());  // as the scene data has them
  EXPECT_TRUE(member.button->activeSelf());
  EXPECT_EQ(CountOf(Lines(), "Nije ucitao nijedan AdMob2, ukljucuje CrossPromo "), 1u);
}

TEST_F(Placements, AnAdOfTheFirstTileUnderAFullScreenPanelSwitchesTheTilesOffFirst) {
  // With unit 0 failing, the tiles are still waiting for unit 1 when the full-screen panel opens,
  // so their ads arrive underneath it.
  Open("ChoseGun1", [](sim::AdSimulator& a) { a.SetAnswer("adUnits.nativeTiles[0]", Answer::Fail); }, 4);
  NativeInterstitial::instance->ShowNative();  // the full-screen ad came first
  ASSERT_TRUE(NativeInterstitial::instance->adNativePanel->activeInHierarchy());
  ManagerOfScene::instance->TurnOffColidersForCommercials(false);
  // Drops the lines logged so far, so that the switch-off found below comes from the arriving tile
  // ad and not from ShowNative or the direct call.
  Lines();
  Frames(4);  // the tiles' second unit id answers
  const auto lines = Lines();
  const ptrdiff_t off = IndexOf(lines, "Iskljucujem kolajdere");
  const ptrdiff_t shown = IndexOf(lines, "Prikazuje AdMob1");
  // IndexOf gives -1 for a missing line, and a missing switch-off would pass the comparison below.
  // Once off is known to be 0 or more, a missing "Prikazuje AdMob1" fails that comparison by
  // itself.
  ASSERT_GE(off, 0);
  EXPECT_LT(off, shown);
  for (bool on : Colliders(engine())) EXPECT_FALSE(on);
}

TEST_F(Placements, TheFullScreenPanelSwitchesTheTilesOffAndItsCloseOn) {
  Open("ChoseGun2");
  NativeInterstitial::instance->ShowNative();
  for (bool on : Colliders(engine())) EXPECT_FALSE(on);
  NativeInterstitial::instance->CloseInterstital();
  for (bool on : Colliders(engine())) EXPECT_TRUE(on);
  // The log was not drained earlier in this test, so the count covers the opening of the scene
  // too: the switch-on is logged by the close alone.
  EXPECT_EQ(CountOf(Lines(), "Ukljucuje kolajdere."), 1u);
}

// One broken tile is met through several callers. Show and close of the full-screen panel catch
// the failure and log a line of their own; the tile's ad event and the settings button let it
// through to the engine, which logs an error.
TEST_F(Placements, ABrokenAdTileIsLoggedByTheFullScreenPanelsAndFailsTheOthers) {
  Open("ChoseGun1", [](sim::AdSimulator& a) { a.SetAnswer("adUnits.nativeTiles[0]", Answer::Fail); }, 4);
  // The second tile's button loses its label: a click area with neither a collider nor a child.
  engine().Destroy(*engine().FindPath(std::string(kTiles) + "AdTile1/Clickables/Button/Label"));
  Lines();
  NativeInterstitial::instance->ShowNative();
  EXPECT_EQ(CountOf(Lines(), "Nema sta da ikljuci"), 1u);
  EXPECT_TRUE(NativeInterstitial::instance->adNativePanel->activeSelf());  // the show went on

  Frames(4);  // the first tile's ad arrives under the panel: its guard does not catch
  // The message comes from the fallback to the first child: the button lost its label, so it has 0
  // children.
  EXPECT_TRUE(app_.capture().Contains(engine::LogLevel::Error, "Exception in posted work: \"Button\" has no child 0 (it has 0)"))
      << app_.Problems();
  Lines();
  NativeInterstitial::instance->CloseInterstital();
  EXPECT_EQ(CountOf(Lines(), "Nema sta da ukljuci"), 1u);
  EXPECT_FALSE(NativeInterstitial::instance->adNativePanel->activeSelf());

  // The settings panel's switch does not catch either; a control's failure is logged and the frame goes on.
  const size_t errors = app_.capture().Count(engine::LogLevel::Error);
  app_.Run("click Canvas/SettingsButton\nframes 2\n");
  EXPECT_EQ(app_.capture().Count(engine::LogLevel::Error), errors + 1) << app_.Problems();
  // The panel is up although the collider switch threw, so the button's handler has to activate it
  // before it touches the colliders.
  EXPECT_TRUE(ManagerOfScene::instance->SettingsPanel->activeSelf());
}

TEST_F(Placements, TheExitPanelOpensWithOrWithoutAnAdAndNoLoadsAFreshOne) {
  // A silent unit neither fills nor fails, so the panel opens while its request is still pending.
  Open("ChoseRegularOrSkin", [](sim::AdSimulator& a) { a.SetAnswer("adUnits.exitNative", Answer::Silent); });
  OnExit& exit = *OnExit::instance;
  EXPECT_FALSE(exit.nativeLoaded);
  ASSERT_TRUE(AdmobBANER::instance->adNativePanel->activeSelf());
  exit.ShowNative();
  EXPECT_TRUE(exit.adNativePanel->activeSelf());
  EXPECT_TRUE(exit.button->activeSelf());
  // The native banner gives way while the exit panel is up; No() brings it back below.
  EXPECT_FALSE(AdmobBANER::instance->adNativePanel->activeSelf());
  EXPECT_EQ(exit.adHeadline->text, "");  // the scene's contents
  EXPECT_EQ(exit.adSecondImage->texture->name(), "ad_icon_blank.png");

  ads().SetAnswer("adUnits.exitNative", Answer::Fill);
  // Empties the record of requests, so that the next call reports just what No() asked for.
  Requested("native");
  exit.No();
  EXPECT_EQ(Requested("native"), std::vector<std::string>{settings().adUnits.exitNative});
  EXPECT_FALSE(exit.adNativePanel->activeSelf());
  EXPECT_FALSE(exit.button->activeSelf());
  EXPECT_TRUE(AdmobBANER::instance->adNativePanel->activeSelf());
  EXPECT_EQ(CountOf(Lines(), "Ukljucuje kolajdere."), 1u);
  Frames(4);
  // The ad fills the widgets while the panel is closed, so its contents are in place before the
  // next opening.
  EXPECT_TRUE(exit.nativeLoaded);
  EXPECT_EQ(exit.adHeadline->text, exit.adNative->GetHeadlineText().value());
}

// The exit panel retries without a limit. Each frame is checked alone: a failure must be followed
// by one new request within the same frame, and a frame without a failure must have none.
TEST_F(Placements, TheExitPanelReloadsAfterEveryFailureOncePerAnswer) {
  Open("ChoseRegularOrSkin", [](sim::AdSimulator& a) { a.SetAnswer("adUnits.exitNative", Answer::Fail); }, 1);
  Lines();  // the first request, from the panel's first frame
  int failures = 0;
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    const auto lines = Lines();
    const size_t here = CountOf(lines, "Nije uspeo da ucita OnExit ");
    EXPECT_LE(here, 1u) << frame;  // never more than the network answers
    EXPECT_EQ(CountOf(lines, "Pokusava da ucita native OnExit : "), here) << frame;
    failures += static_cast<int>(here);
  }
  // A chain that gave up after one retry would stop at 2 failures; 9 in 30 frames, about one in
  // every three, shows that it keeps going.
  EXPECT_GE(failures, 9);
}

TEST_F(Placements, MoreAppsOpensTheStoreOnTheMakersPageSilentlyWhenSoundIsOff) {
  // Any value other than 0 mutes, so PlaySound stops source 1 instead of starting it.
  app_.store().SetInt(std::string(prefs::kSound), 1);
  Open("ChoseRegularOrSkin");
  // Cleared by hand so that the true expected below can be put down to MoreApps.
  ManagerOfScene::SomethingIsTurnedOn = false;
  OnExit::instance->MoreApps();
  EXPECT_FALSE(SoundManager::instance->ListOfSources[1]->isPlaying());
  EXPECT_TRUE(ManagerOfScene::SomethingIsTurnedOn);
  const auto& started = platform_->device().activities();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].action, "android.intent.action.VIEW");
  EXPECT_EQ(started[0].data, settings().developerPage);
  EXPECT_EQ(started[0].package, "com.android.vending");
  EXPECT_EQ(started[0].className, "com.google.android.finsky.activities.MainActivity");
  // The references taken while opening the store must all be released again by the time the call
  // returns.
  EXPECT_EQ(platform_->device().LiveRefs(), 0u);
}

TEST_F(Placements, YesQuitsTheApp) {
  Open("ChoseRegularOrSkin");
  OnExit::instance->Yes();
  EXPECT_TRUE(platform_->app().quitRequested());
}

TEST_F(Placements, SixFailedNativeAdsHandOverToTheSecondNetworkAndItsFailureRestartsSevenSecondsLater) {
  Open("LoadingScene", [](sim::AdSimulator& a) {
    // Units 0 to 5 fail in turn, and the sixth failure passes the request on to the second
    // network, which fails as well.
    for (int i = 0; i < 6; ++i) a.SetAnswer("adUnits.nativeFullScreen[" + std::to_string(i) + "]", Answer::Fail);
    a.SetAnswer("second-interstitial", Answer::Fail);
  }, 30);
  const auto lines = Lines();
  EXPECT_EQ(CountOf(lines, "NIJE USPEO NIJEDAN NATIVE , SADA PROBA IRON SOURCE! "), 1u);
  EXPECT_EQ(CountOf(lines, "Nije ucitao IS"), 1u);
  EXPECT_EQ(NativeInterstitial::idAppIndex, 0);  // TryAgain reset it at once
  EXPECT_EQ(Requested("second interstitial").size(), 1u);
  // Each call drains the log, so a count covers just the time since the previous one.
  const auto native = [&] { return CountOf(Lines(), "Pokusava da ucita native broj: 0"); };
  // Open ran 30 frames, half a second, and the failure fell somewhere within them. After 6.5 more
  // seconds 7.0 have passed since the start, too early for a restart seven seconds after the
  // failure. After 7.1 it is 7.6, later than the last possible moment, 7.5.
  Seconds(6.5);
  EXPECT_EQ(native(), 0u);
  Seconds(0.6);
  EXPECT_EQ(native(), 1u);
}

TEST_F(Placements, ASecondShowWithOneReadyAdGoesToTheSecondNetwork) {
  Open("LoadingScene");
  // Both networks are made ready first. The first show uses up the native ad, and the second show,
  // finding none, falls back to this one.
  NativeInterstitial::instance->IronSourceManager->Interstital->RequestInterstital();
  Frames(4);
  ASSERT_TRUE(InterstitalIS::InterstitialReady);
  NativeInterstitial::instance->ShowNative();
  EXPECT_TRUE(NativeInterstitial::instance->adNativePanel->activeSelf());
  // The native ad is a panel of the app's own scene, so the simulator reports no full-screen ad
  // until the second network is used.
  EXPECT_FALSE(ads().fullScreen());
  NativeInterstitial::instance->ShowNative();
  ASSERT_TRUE(ads().fullScreen());
  EXPECT_EQ(ads().fullScreen()->format, "interstitial");
}

TEST_F(Placements, TheContinueButtonShowsTheReadyFullScreenAdOrAsksForTheBanner) {
  struct Case {
    Answer native;
    bool panel;
    const char* line;
  };
  // A filled unit leads to the native panel; a silent one leaves nothing to show, and the click
  // asks for the banner instead. The two outcomes exclude each other, hence the opposite banner
  // counts.
  for (const Case& c : {Case{Answer::Fill, true, "Da li ovde 2"}, Case{Answer::Silent, false, "Da li ovde 3"}}) {
    Open("LoadingScene", [&](sim::AdSimulator& a) { a.SetAnswer("adUnits.nativeFullScreen[0]", c.native); }, 8);
    EXPECT_TRUE(NativeInterstitial::firstTime);
    // Removes the lines of the loading phase, so that the counts below belong to the wait and the
    // click.
    Lines();
    app_.Run("wait 5.1\nclick Canvas/ContinuePanel/ContinueButton\nframes 2\n");
    EXPECT_FALSE(NativeInterstitial::firstTime);
    EXPECT_TRUE(engine().scenes().IsLoaded("ChoseRegularOrSkin"));
    EXPECT_EQ(NativeInterstitial::instance->adNativePanel->activeInHierarchy(), c.panel);
    const auto lines = Lines();
    EXPECT_EQ(CountOf(lines, c.line), 1u) << c.line;
    EXPECT_EQ(CountOf(lines, "Prikazuje baner"), c.panel ? 0u : 1u) << c.line;
    NativeInterstitial::firstTime = true;  // the next case is a new run
  }
}

}  // namespace

// ---------------------------------------------------------------- taps on the lists' ad tiles

// The tiles of both lists, scrolled into view, tapped through the driver on each registered
// part: each tap is the ad's click (its clicked event sets the left-app flag, and the app
// loses its focus to the ad's page), by `click` and by a raw touch alike; while the tiles'
// colliders are switched off, or the full-screen ad covers the list, a tap is nobody's click.
class TileTaps : public Placements {
 protected:
  void OpenList(const std::string& scene) {
    Open(scene, nullptr, 12);
    engine().OnAppNotice([this](bool focus, bool value) {
      if (focus && !value) ++focusLosses_;
    });
  }
  // Scrolls the list until the object at `path` is in the middle of the screen; its point there.
  std::pair<float, float> ShowOnScreen(const std::string& path) {
    const auto y = [&] { return Position(path)[1]; };
    // Screen pixels per unit of scrolling, measured away from the list's ends.
    app_.Run("call ScrollRect.ScrollBy -100000\ncall ScrollRect.ScrollBy 100\n");
    const float before = y();
    app_.Run("call ScrollRect.ScrollBy 100\n");
    const float perUnit = (y() - before) / 100;
    EXPECT_GT(perUnit, 0);
    const float screenMiddle = static_cast<float>(engine().Service<engine::EventSystem>().ScreenPointOf(
                                                      *engine().FindPath("Canvas"))->y);
    app_.Run("call ScrollRect.ScrollBy " + std::to_string((screenMiddle - y()) / perUnit) + "\n");
    const std::vector<float> p = Position(path);
    return {p[0], p[1]};
  }
  std::vector<float> Position(const std::string& path) {
    return app_.Run("obj " + path + "\n").lines.at(0)["position"].get<std::vector<float>>();
  }
  // Whether one tap counted as the ad's click: the flag and one focus loss, then the person comes back.
  bool Tapped(const std::string& script) {
    ManagerOfScene::SomethingIsTurnedOn = false;
    focusLosses_ = 0;
    const ScriptLines out = app_.Run(script + "frames 3\n");
    EXPECT_EQ(out.status, 0) << script;
    const bool clicked = ManagerOfScene::SomethingIsTurnedOn;
    EXPECT_EQ(focusLosses_, clicked ? 1 : 0) << script;
    app_.Run("focus gained\nframes 1\n");
    return clicked;
  }
  int focusLosses_ = 0;
};

TEST_F(TileTaps, EveryRegisteredPartOfAFilledTileTakesClicksAndTouches) {
  for (const char* scene : {"ChoseGun1", "ChoseGun2"}) {
    OpenList(scene);
    for (int k = 0; k < 3; ++k) {
      const std::string unit = std::string(kTiles) + "AdTile" + std::to_string(k) + "/Clickables/NativeAd";
      ASSERT_TRUE(engine().FindPath(unit)->activeInHierarchy()) << scene << " " << k;
      ShowOnScreen(unit);
      for (const char* part : {"Icon", "Headline", "Advertiser", "CallToAction/Label", "MainImage", "Choices"}) {
        const std::string path = unit + "/" + part;
        EXPECT_TRUE(Tapped("click " + path + "\n")) << scene << " " << path;
        const std::vector<float> p = Position(path);
        const std::string at = std::to_string(p[0]) + " " + std::to_string(p[1]);
        EXPECT_TRUE(Tapped("touch began " + at + "\ntouch ended " + at + "\n")) << scene << " " << path;
      }
      EXPECT_FALSE(Tapped("click " + unit + "/Badge\n")) << "the badge is the tile's own, not the ad's";
    }
  }
}

TEST_F(TileTaps, TilesRefuseTapsWhileTheirCollidersAreOffAndUnderTheFullScreenAd) {
  OpenList("ChoseGun2");
  const std::string unit = std::string(kTiles) + "AdTile1/Clickables/NativeAd";
  const auto [x, y] = ShowOnScreen(unit + "/Headline");
  const std::string touch = "touch began " + std::to_string(x) + " " + std::to_string(y) + "\ntouch ended " +
                            std::to_string(x) + " " + std::to_string(y) + "\n";
  const std::string click = "click " + unit + "/Headline\n";
  app_.Run("call ManagerOfScene.TurnOffColidersForCommercials true\n");
  EXPECT_FALSE(Tapped(click));
  EXPECT_FALSE(Tapped(touch));
  app_.Run("call ManagerOfScene.TurnOffColidersForCommercials false\n");
  EXPECT_TRUE(Tapped(touch));

  // The full-screen ad covers the list and switches the tiles' colliders off: what is tapped
  // there is the full-screen ad (its own parts are the network's), never the tile.
  app_.Run("call NativeInterstitial.ShowNative\n");
  ASSERT_TRUE(NativeInterstitial::instance->adNativePanel->activeInHierarchy());
  for (bool on : Colliders(engine())) EXPECT_FALSE(on);
  engine::GameObject* hit = engine().Service<engine::EventSystem>().Raycast({x, y}).object;
  ASSERT_NE(hit, nullptr);
  bool underTheAd = false;
  for (engine::GameObject* o = hit; o; o = o->parent()) underTheAd = underTheAd || o == NativeInterstitial::instance->adNativePanel.get();
  EXPECT_TRUE(underTheAd) << hit->name();
  NativeInterstitial::instance->adNativePanel->SetActive(false);  // out of the way, colliders still off
  EXPECT_FALSE(Tapped(click));
  EXPECT_FALSE(Tapped(touch));
  NativeInterstitial::instance->adNativePanel->SetActive(true);
  app_.Run("click NativeInterstitial/CloseNative\nframes 2\n");
  ASSERT_FALSE(NativeInterstitial::instance->adNativePanel->activeInHierarchy());
  EXPECT_TRUE(Tapped(click));
}
