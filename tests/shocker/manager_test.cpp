// The shocker scene's manager: the shown model, the settings, the back key, links, the banner
// camera, and the rate-us schedule with the feedback mail.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ads/native_interstitial.h"
#include "platform/application/settings.h"
#include "platform/input/input.h"
#include "platform/ui/camera.h"
#include "prefs/keys.h"
#include "shocker_fixture.h"

namespace {

// The key constants are string views while the store takes a std::string, so the conversion is
// done here once.
void SetInt(engine::Preferences& p, std::string_view key, int v) { p.SetInt(std::string(key), v); }

TEST_F(ShockerScene, TheChosenModelShowsInItsRegularOrSkinLook) {
  Open([](engine::Preferences& p) {
    SetInt(p, prefs::kShocker, 5);
    SetInt(p, prefs::kSkin, 1);
  });
  engine::GameObject& model = *Scene().shockers[5];
  EXPECT_TRUE(model.activeSelf());
  EXPECT_FALSE(Scene().shockers[0]->activeSelf());
  // These four children make up the regular look and child 6 the skin look. Just one of the two
  // groups may be active at a time.
  for (size_t child : {0u, 1u, 4u, 5u}) EXPECT_FALSE(model.GetChild(child)->activeSelf()) << child;
  EXPECT_TRUE(model.GetChild(6)->activeSelf());

  store_->SetInt(std::string(prefs::kSkin), 0);
  LoadSceneAgain();
  // Fetched anew, because loading the scene builds new objects and the reference taken above
  // belongs to the scene before.
  engine::GameObject& regular = *Scene().shockers[5];
  for (size_t child : {0u, 1u, 4u, 5u}) EXPECT_TRUE(regular.GetChild(child)->activeSelf()) << child;
  EXPECT_FALSE(regular.GetChild(6)->activeSelf());
}

// The stored number is used as an index into shockers, so 42 must be caught before the lookup. It
// falls back to 0 with a single warning.
TEST_F(ShockerScene, AStoredModelOutsideTheArrayShowsModelZeroWithAWarning) {
  Open([](engine::Preferences& p) { SetInt(p, prefs::kShocker, 42); });
  EXPECT_EQ(Scene().shockerNum, 0);
  EXPECT_TRUE(Scene().shockers[0]->activeSelf());
  EXPECT_EQ(capture_->Count(engine::LogLevel::Warning), 1u);
}

TEST_F(ShockerScene, SettingsStartFromTheStoreAndEachToggleStoresAtOnce) {
  Open();
  Manager& m = Scene();
  EXPECT_TRUE(m.SoundOnImage->activeSelf());
  EXPECT_FALSE(m.SoundOffImage->activeSelf());
  EXPECT_TRUE(m.VibrationOffImage->activeSelf());
  EXPECT_TRUE(m.lightOffImage->activeSelf());

  m.SoundButton();
  // The two settings are stored in opposite senses: for the sound 1 means off, for the vibration 1
  // means on. With an empty store the sound is on and the vibration off, so one press of either
  // button stores a 1.
  EXPECT_EQ(store_->GetInt(std::string(prefs::kSound), -1), 1);  // muted is 1
  EXPECT_TRUE(m.SoundOffImage->activeSelf());
  m.VibrationButton();
  EXPECT_EQ(store_->GetInt(std::string(prefs::kVibration), -1), 1);
  EXPECT_TRUE(m.VibrationOnImage->activeSelf());
  // Each toggle has to be saved at the press itself; nothing may be left waiting for a later save.
  EXPECT_FALSE(store_->HasUnsavedChanges());
}

TEST_F(ShockerScene, TheBackKeyGoesToTheListTheUserCameFrom) {
  struct Case {
    int stored;
    const char* scene;
    bool warns;
  };
  for (const Case& c : {Case{0, "ChoseGun1", false}, Case{1, "ChoseGun2", false}, Case{2, "ChoseRegularOrSkin", true},
                        Case{-1, "ChoseRegularOrSkin", true}}) {
    Open([&](engine::Preferences& p) { SetInt(p, prefs::kRegularOrSkinGun, c.stored); });
    // The full-screen ad the last way back brought is closed first: the back key does nothing
    // while it is up.
    NativeInterstitial* full = NativeInterstitial::instance.get();
    if (full && full->adNativePanel && full->adNativePanel->activeInHierarchy()) full->CloseInterstital();
    Frame();
    capture_->Take();
    engine_->Service<engine::Input>().QueueKeyUp(engine::Key::Escape);
    Frame();
    EXPECT_EQ(engine_->scenes().activeScene(), c.scene) << c.stored;
    EXPECT_EQ(capture_->Contains(engine::LogLevel::Warning, "Stored list " + std::to_string(c.stored) +
                                                                " is neither list; back to the main menu"),
              c.warns)
        << c.stored;
  }
}

TEST_F(ShockerScene, WithNoBannerTheCameraIsDownAndWaits) {
  Open();
  EXPECT_EQ(Scene().cam->GetComponent<engine::Camera>()->rect, (engine::Rect{0, 0, 1, 1}));
  EXPECT_TRUE(Scene().InIF);
  EXPECT_FALSE(Scene().InElse);
}

TEST_F(ShockerScene, CrossPromoLinksOpenTheirPages) {
  Open();
  Scene().CrossPromoLinks(7);
  ASSERT_FALSE(Device().urls().empty());
  // The argument is not an index into the configured pages: 7 opens the entry at index 2.
  EXPECT_EQ(Device().urls().back(), platform_->settings().crossPromo[2]);
}

TEST_F(ShockerScene, TheRatePanelFollowsItsScheduleOfStarts) {
  auto shown = [&] { return Scene().RateUSPanel->activeSelf(); };
  auto in = [&] { return store_->GetInt(std::string(prefs::kIN), -1); };
  Open();
  // Open was already the first start, so each pass checks the current start and then loads the
  // next one. After three passes the scene is in its fourth start, where the panel appears and the
  // counter returns to 0.
  for (int start = 1; start <= 3; ++start) {
    EXPECT_FALSE(shown()) << start;
    EXPECT_EQ(in(), start);
    LoadSceneAgain();
  }
  EXPECT_TRUE(shown());  // the fourth start
  EXPECT_EQ(in(), 0);
  EXPECT_EQ(store_->GetInt(std::string(prefs::kFirstTimePanel), 0), 1);

  Scene().ButtonsForRatePanel(0);  // later
  EXPECT_FALSE(shown());
  // Here the load comes first, so pass 1 is the first start after "later". Six starts stay quiet
  // and the seventh shows the panel, counted under a key of its own that is then set back to 0.
  for (int start = 1; start <= 6; ++start) {
    LoadSceneAgain();
    EXPECT_FALSE(shown()) << start;
  }
  LoadSceneAgain();
  EXPECT_TRUE(shown());  // the seventh start after "later"
  EXPECT_EQ(store_->GetInt(std::string(prefs::kLatter), -1), 0);

  Scene().X();  // close: dormant, still counting
  // The counter runs from 0 to 25 and passes 4 on the way, the value that opened the panel before.
  // The panel has to stay hidden because its first showing is already noted in the store.
  for (int start = 1; start <= 25; ++start) LoadSceneAgain();
  EXPECT_FALSE(shown());
  EXPECT_EQ(in(), 25);
}

TEST_F(ShockerScene, TheScheduleTestsForEqualityOnly) {
  // With 4 already stored, this start counts to 5 and steps over the value that opens the panel. A
  // comparison with "at least 4" would show it here.
  Open([](engine::Preferences& p) { SetInt(p, prefs::kIN, 4); });
  EXPECT_FALSE(Scene().RateUSPanel->activeSelf());
  EXPECT_EQ(store_->GetInt(std::string(prefs::kIN), -1), 5);
}

TEST_F(ShockerScene, FeedbackComposesAMailWhoseBodyCannotAddFields) {
  Open();
  Manager& m = Scene();
  m.RateUSPanel->SetActive(true);
  m.ButtonsForRatePanel(1);
  EXPECT_EQ(store_->GetInt(std::string(prefs::kNO), 0), 1);
  EXPECT_TRUE(m.TellUsWhyPanel->activeSelf());
  m.InputFieldBox->SetText("hello & bye?cc=x#top");
  m.SendButton();
  ASSERT_FALSE(Device().urls().empty());
  EXPECT_EQ(Device().urls().back(), "mailto:" + m.recipientEmail +
                                        "?subject=Feedback_for__Volkara&body=hello%20%26%20bye%3Fcc%3Dx%23top");
  EXPECT_EQ(m.InputFieldBox->text(), "");
  EXPECT_FALSE(m.RateUSPanel->activeSelf());
  EXPECT_FALSE(m.TellUsWhyPanel->activeSelf());

  // Done: no later start shows the panel or counts.
  const int in = store_->GetInt(std::string(prefs::kIN), -1);
  LoadSceneAgain();
  EXPECT_EQ(store_->GetInt(std::string(prefs::kIN), -1), in);
}

TEST_F(ShockerScene, RateFallsBackToTheWebPageWithoutAStoreApp) {
  // The store page of the deployment, not an address of the code's own.
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() / ("rate_settings_" + std::to_string(::getpid()) + ".json");
  std::ofstream(settings) << R"({"storePage": "https://store.example.org/store/apps/details?id=com.example.shockersimulator"})";
  // The settings must be in place before Open, which reads them. The file can be removed straight
  // afterwards. The process id in its name keeps test processes running side by side apart.
  platformOptions_.settingsFile = settings;
  Open();
  std::filesystem::remove(settings);
  Device().SetStoreApp(false);
  // Empties the log, so that the one error expected at the end comes from the rate button.
  capture_->Take();
  Scene().ButtonsForRatePanel(2);
  EXPECT_EQ(store_->GetInt(std::string(prefs::kNO), 0), 1);
  ASSERT_FALSE(Device().urls().empty());
  // The package id is expected to equal the id parameter of the configured store page, and it is
  // then reused for the address opened below.
  const std::string id = platform_->settings().packageId;
  EXPECT_EQ(id, "com.example.shockersimulator");
  EXPECT_EQ(Device().urls().back(), "http://store.example.org/store/apps/details?id=" + id);
  EXPECT_EQ(capture_->Count(engine::LogLevel::Error), 1u);
}

}  // namespace
