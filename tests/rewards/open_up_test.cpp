// The app-open ad through the real app: what a return to the app shows, the loading chain
// with its pause, the 4-hour validity, and the native open-up panel.

#include "rewards/flow.h"

namespace {

using flow::Json;
using flow::kIntoMenu;
using flow::Requests;

// Checks when a return to the app shows the native panel, the app-open ad or nothing, and how the
// loading chain goes on after failures and closes. The chain asks for the native ad first, then
// for the two app-open ids in turn, and pauses before starting over when all three fail; scripts
// pick the branch by setting answers before the requests go out. Most scripts pass through
// kIntoMenu, since returns before the continue button show nothing. Each ads answer lists only the
// requests made since the one before, so an earlier ads command keeps older requests out of a
// later check.
class OpenUpFlow : public flow::AppTest {};

// One frame passes without focus and one after it is regained, so a get placed right behind this
// reads what the return brought up.
const char* kReturn = "focus lost\nframes 1\nfocus gained\nframes 1\n";
// Goes first in a script, ahead of the native request. The chain then moves on to
// adUnits.appOpen[0], which fills unless told otherwise, and the app ends up holding an app-open
// ad.
const char* kNoNative = "ads answer adUnits.appOpenNative fail\n";

// The same return is played three times, twice in the loading scene and once in the menu, so only
// the progress through the app differs between the panel readings.
TEST_F(OpenUpFlow, ReturnsBeforeTheContinueButtonShowNothingAndLaterOnesShowTheNativePanel) {
  auto out = Run(std::string("frames 10\n") + kReturn + "get OpenUpAd.adNativePanel.activeInHierarchy\n" + kReturn +
                     "get OpenUpAd.adNativePanel.activeInHierarchy\n" + kIntoMenu + "scene\n" + kReturn +
                     "get OpenUpAd.adNativePanel.activeInHierarchy\n"
                     "get OpenUpAd.load.activeSelf\n"
                     "get OpenUpAd.Btn.activeSelf\n"
                     "get OpenUpAd.arrow.activeSelf\n"
                     "get OpenUpAd.button.activeInHierarchy\n"
                     "log\n",
                 "LoadingScene");
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), false);
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy", 1), false);
  EXPECT_EQ(out.Scene(), "ChoseRegularOrSkin");
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy", 2), true);
  // Read one frame after opening: the loading object is up, and the close control and arrow are
  // still held back.
  EXPECT_EQ(out.Got("OpenUpAd.load.activeSelf"), true);
  EXPECT_EQ(out.Got("OpenUpAd.Btn.activeSelf"), false);
  EXPECT_EQ(out.Got("OpenUpAd.arrow.activeSelf"), false);
  EXPECT_EQ(out.Got("OpenUpAd.button.activeInHierarchy"), true);
  EXPECT_TRUE(out.Logged("Ucitao Native OpenUp reklamu"));
  // The streamed front is evaluated only on failure, when the list has at least one entry.
  EXPECT_TRUE(out.EngineErrors().empty()) << out.EngineErrors().front();
}

TEST_F(OpenUpFlow, AReturnAfterLeavingTheAppShowsNothingOnceAndClearsTheFlag) {
  // Share hands the screen to the phone's share sheet; the return after it shows nothing.
  auto out = Run(std::string(kIntoMenu) +
                     "call ManagerOfScene.Share\n"
                     "get ManagerOfScene.SomethingIsTurnedOn\n" +
                     kReturn +
                     "get ManagerOfScene.SomethingIsTurnedOn\n"
                     "get OpenUpAd.adNativePanel.activeInHierarchy\n" +
                     kReturn + "get OpenUpAd.adNativePanel.activeInHierarchy\n",
                 "LoadingScene");
  EXPECT_EQ(out.Got("ManagerOfScene.SomethingIsTurnedOn"), true);
  EXPECT_EQ(out.Got("ManagerOfScene.SomethingIsTurnedOn", 1), false);
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), false);
  // The second return does show the panel, so the first stayed empty because of the flag and not
  // for want of an ad.
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy", 1), true);
}

// The chain stops at the first ad that loads, so it would not hold both kinds by itself. The
// native answer is therefore switched to fill after the app-open ad is in, and the native request
// is made by hand; 4 frames cover the 3 an answer takes.
TEST_F(OpenUpFlow, WithANativeAdAndAnAppOpenAdHeldTheNativePanelWins) {
  auto out = Run(std::string(kNoNative) + kIntoMenu +
                     "get OpenUpAd.holdsAppOpenAd\n"
                     "ads answer adUnits.appOpenNative fill\n"
                     "call OpenUpAd.RequestNativeAd\n"
                     "frames 4\n"
                     "get OpenUpAd.nativeLoaded\n"
                     "get OpenUpAd.IsAdAvailable\n" +
                     kReturn + "get OpenUpAd.adNativePanel.activeInHierarchy\nads\n",
                 "LoadingScene");
  EXPECT_EQ(out.Got("OpenUpAd.holdsAppOpenAd"), true);
  EXPECT_EQ(out.Got("OpenUpAd.nativeLoaded"), true);
  EXPECT_EQ(out.Got("OpenUpAd.IsAdAvailable"), true);
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), true);
  // No full-screen ad is up, so the app-open ad was not shown along with the panel.
  EXPECT_TRUE(out.Ads()["screen"].is_null());
}

TEST_F(OpenUpFlow, TheAppOpenAdShowsOnAReturnAndItsCloseStartsTheNativeAdAgain) {
  auto out = Run(std::string(kNoNative) + kIntoMenu + "ads\n" + kReturn +
                     "ads\n"
                     "get OpenUpAd.OpenUPOpened\n"
                     "ads close\n"
                     "frames 2\n"
                     "get OpenUpAd.OpenUPOpened\n"
                     "ads\n"
                     "log\n",
                 "LoadingScene");
  EXPECT_EQ(out.Ads(1)["screen"]["format"], "app-open");
  EXPECT_EQ(out.Got("OpenUpAd.OpenUPOpened"), true);
  EXPECT_EQ(out.Got("OpenUpAd.OpenUPOpened", 1), false);
  // The third answer covers only the time since the ad was on screen, so this one request comes
  // from the close.
  EXPECT_EQ(Requests(out.Ads(2), "adUnits.appOpenNative").size(), 1u);
  EXPECT_TRUE(out.Logged("Showing app open ad."));
  EXPECT_TRUE(out.Logged("App open ad full screen content closed."));
}

// Every row starts a fresh process, with the clock moved on after the ad has loaded.
TEST_F(OpenUpFlow, AnAppOpenAdIsValidForFourHoursAndItsExpiryStartsNoLoad) {
  // Table: how long after the load the return comes, and whether the ad shows.
  struct Case {
    int seconds;
    bool shown;
  };
  // The first row is 14340 seconds, a minute short of the limit, which leaves room for the time
  // the script itself takes between load and return. At 14400 the ad already counts as expired.
  for (const Case& c : {Case{4 * 3600 - 60, true}, Case{4 * 3600, false}, Case{5 * 3600, false}}) {
    auto out = Run(std::string(kNoNative) + kIntoMenu + "clock advance " + std::to_string(c.seconds) + "\nads\n" + kReturn +
                       "ads\nget OpenUpAd.IsAdAvailable\nlog\n",
                   "LoadingScene");
    EXPECT_EQ(!out.Ads(1)["screen"].is_null(), c.shown) << c.seconds;
    if (!c.shown) {
      // The prefix covers the native id as well as both app-open ids, so the expired ad set off no
      // load of either kind.
      EXPECT_TRUE(Requests(out.Ads(1), "adUnits.appOpen").empty()) << c.seconds;
      EXPECT_EQ(out.Got("OpenUpAd.IsAdAvailable"), false);
      EXPECT_FALSE(out.Logged("App open ad is not ready yet."));
    }
  }
}

// The first script lets the second app-open id fill; the other fails all three ids to reach the
// pause.
TEST_F(OpenUpFlow, TheChainTriesTheSecondIdAfterTheFirstAndPausesTwelveSecondsAfterBoth) {
  auto one = Run("ads answer adUnits.appOpenNative fail\nads answer adUnits.appOpen[0] fail\nframes 20\nlog\n");
  EXPECT_TRUE(one.Logged("Nije ucitao Native OpenUp reklamu"));
  EXPECT_TRUE(one.Logged("Nije ucitao Ad OpenUp: 1"));
  // Logged compares the whole text, so the space at the end is needed for a match.
  EXPECT_TRUE(one.Logged("Open Up je ucitan "));

  // At 60 frames a second the ads commands come at about frames 30, 720 and 780. The last failure
  // falls a few frames into the script, and 720 frames of pause from there end between the second
  // and the third.
  auto both = Run(
      "ads answer adUnits.appOpenNative fail\n"
      "ads answer adUnits.appOpen[0] fail\n"
      "ads answer adUnits.appOpen[1] fail\n"
      "frames 30\n"
      "ads\n"
      "wait 11.5\n"
      "ads\n"
      "wait 1\n"
      "ads\n"
      "log\n");
  auto first = both.Ads(0);
  auto natives = Requests(first, "adUnits.appOpenNative");
  auto second = Requests(first, "adUnits.appOpen[1]");
  // These sizes are asserted, not just expected, because element 0 is read below and an empty
  // vector has none.
  ASSERT_EQ(natives.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(Requests(both.Ads(1), "adUnits.appOpenNative").empty());
  auto again = Requests(both.Ads(2), "adUnits.appOpenNative");
  ASSERT_EQ(again.size(), 1u);
  // The answer to the second id arrives 3 frames after its request; the pause is 720 frames.
  const long long gap = again[0]["frame"].get<long long>() - second[0]["frame"].get<long long>();
  // With the second id asked for at frame 10, its failure comes at 13 and the next native request
  // at 733 or 734; the upper bound allows one frame for the chain to get going again.
  EXPECT_GE(gap, 720 + 3);
  EXPECT_LE(gap, 720 + 4);
  EXPECT_TRUE(both.Logged("Nije uspeo OpenUp nijedan, pokusava ponovo! "));
}

// The control is read 2.7 and 2.9 seconds after the first return, on both sides of the limit. The
// second return comes with the panel still open and must hide the control again; the readings
// after it are at 2.5 and 2.9 seconds.
TEST_F(OpenUpFlow, TheCloseControlShowsAfterTwoPointEightSecondsAndASecondReturnStartsTheWaitOver) {
  auto out = Run(std::string(kIntoMenu) + kReturn +
                     "wait 2.7\n"
                     "get OpenUpAd.Btn.activeSelf\n"
                     "wait 0.2\n"
                     "get OpenUpAd.Btn.activeSelf\n"
                     "get OpenUpAd.arrow.activeSelf\n"
                     "get OpenUpAd.load.activeSelf\n" +
                     kReturn +
                     "get OpenUpAd.Btn.activeSelf\n"
                     "get OpenUpAd.load.activeSelf\n"
                     "wait 2.5\n"
                     "get OpenUpAd.Btn.activeSelf\n"
                     "wait 0.4\n"
                     "get OpenUpAd.Btn.activeSelf\n",
                 "LoadingScene");
  EXPECT_EQ(out.Got("OpenUpAd.Btn.activeSelf", 0), false);
  EXPECT_EQ(out.Got("OpenUpAd.Btn.activeSelf", 1), true);
  EXPECT_EQ(out.Got("OpenUpAd.arrow.activeSelf"), true);
  EXPECT_EQ(out.Got("OpenUpAd.load.activeSelf", 0), false);
  EXPECT_EQ(out.Got("OpenUpAd.Btn.activeSelf", 2), false);
  EXPECT_EQ(out.Got("OpenUpAd.load.activeSelf", 1), true);
  EXPECT_EQ(out.Got("OpenUpAd.Btn.activeSelf", 3), false);  // the first wait no longer counts
  EXPECT_EQ(out.Got("OpenUpAd.Btn.activeSelf", 4), true);
}

// LogAfter takes the log lines between one echo and the next, so opening and closing each get
// their own echo and log command. The wait of 3 seconds lets the close control appear before the
// click, and the ads just ahead of the click keeps earlier requests out of the last answer.
TEST_F(OpenUpFlow, InTheShockerSceneThePanelStillOpensAndClosesAndTheMusicPlaysAfter) {
  auto out = Run(std::string(kIntoMenu) +
                     "call ManagerOfScene.RegularOrSkinGunChose 0\n"
                     "frames 3\n"
                     "call ManagerOfScene.GunChose 0\n"
                     "frames 3\n"
                     "call NativeInterstitial.CloseInterstital\n"
                     "frames 3\n"
                     "scene\n"
                     "call SoundManager.PauseBG true\n"
                     "get SoundManager.BgSoundIsActive\n"
                     "get SoundManager.BGSource.playing\n"
                     "log\n"
                     "echo open\n" +
                     kReturn +
                     "log\n"
                     "get OpenUpAd.adNativePanel.activeInHierarchy\n"
                     "wait 3\n"
                     "ads\n"
                     "echo close\n"
                     "click OpenUpAd/Canvas/NativeOpenUpPanel/Close\n"
                     "frames 1\n"
                     "log\n"
                     "get OpenUpAd.adNativePanel.activeInHierarchy\n"
                     "get SoundManager.BGSource.playing\n"
                     "ads\n",
                 "LoadingScene");
  EXPECT_EQ(out.Scene(), "SampleScene");
  // The shocker scene keeps the music off, so opening the panel pauses nothing.
  EXPECT_EQ(out.Got("SoundManager.BgSoundIsActive"), false);
  EXPECT_EQ(out.Got("SoundManager.BGSource.playing"), false);
  auto opened = out.LogAfter("open");
  // This message and the one checked after the close differ by a single letter, ikljuci here and
  // ukljuci there, so they are easily mixed up.
  EXPECT_NE(std::find(opened.begin(), opened.end(), "Nema sta da ikljuci"), opened.end());
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), true);
  auto closed = out.LogAfter("close");
  EXPECT_NE(std::find(closed.begin(), closed.end(), "Nema sta da ukljuci"), closed.end());
  EXPECT_NE(std::find(closed.begin(), closed.end(), "Ucitava ponovo native OpenUp"), closed.end());
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy", 1), false);
  EXPECT_EQ(out.Got("SoundManager.BGSource.playing", 1), true);  // restarted although never paused
  // One frame after the click the native ad has already been asked for again, and just once.
  EXPECT_EQ(Requests(out.Ads(1), "adUnits.appOpenNative").size(), 1u);
}

// The card pops in whole: its face is opaque from the first frame, under the ad already on it.
TEST_F(OpenUpFlow, TheCardsFaceIsOpaqueFromTheFirstFrame) {
  auto out = Run(std::string(kIntoMenu) + kReturn +
                     "get OpenUpAd.adNativePanel.activeInHierarchy\n"
                     "frames 2\n"
                     "obj OpenUpAd/Canvas/NativeOpenUpPanel/Card\n",
                 "LoadingScene");
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), true);
  Json card;
  for (const Json& l : out.all()) {
    if (l.contains("path")) card = l;
  }
  ASSERT_TRUE(card.is_object());
  EXPECT_DOUBLE_EQ(card["components"]["Image"]["color"][3].get<double>(), 1.0) << card.dump();
}

}  // namespace
