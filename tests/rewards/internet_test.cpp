// The connectivity monitor through the real app: the no-connection panel, the restart of the
// placements when the network returns, and the Wi-Fi settings with the re-check after them.

#include "rewards/flow.h"

namespace {

using flow::Json;
using flow::kIntoMenu;
using flow::Requests;

// Drives the app through scripted network losses and returns and checks the no-connection panel,
// the ad restarts and the trip to the Wi-Fi settings. Each test builds one script, lets Run play
// it in a fresh process and reads the answers back by command and position, so an added or moved
// get or ads line shifts the indexes in the assertions. Scripts without a scene argument start in
// ChoseGun1; in LoadingScene a loss is not acted on until another scene is up. An ads answer lists
// the requests made since the previous one, while its sdkInits counts keep growing.
class InternetFlow : public flow::AppTest {};

// The first loss is over before the scene changes and must leave nothing behind; the second is
// still on when the menu opens and must then bring the panel. The log is read after 100 further
// frames, so a message repeated while offline would fail the final count.
TEST_F(InternetFlow, TheLoadingSceneIsLeftAloneAndTheLossShowsOnceAnotherSceneIsUp) {
  auto out = Run(
      "frames 5\n"
      "net none\n"
      "frames 30\n"
      "get InternetManager.NoInternet\n"
      "get InternetManager.InternetBG.activeSelf\n"
      "net lan\n"
      "frames 5\n"
      "ads\n"
      "net none\n"
      "frames 5\n" +
          std::string(kIntoMenu) +
          "get InternetManager.NoInternet\n"
          "get InternetManager.InternetBG.activeSelf\n"
          "get InternetManager.Panel.activeSelf\n"
          "get InternetManager.Loading.activeSelf\n"
          "frames 100\n"
          "log\n",
      "LoadingScene");
  // Index 0 was read 30 frames into the first loss, still in the loading scene; index 1 after
  // kIntoMenu had led to the menu.
  EXPECT_EQ(out.Got("InternetManager.NoInternet"), false);
  EXPECT_EQ(out.Got("InternetManager.InternetBG.activeSelf"), false);
  EXPECT_EQ(out.Got("InternetManager.NoInternet", 1), true);
  EXPECT_EQ(out.Got("InternetManager.InternetBG.activeSelf", 1), true);
  EXPECT_EQ(out.Got("InternetManager.Panel.activeSelf"), true);
  EXPECT_EQ(out.Got("InternetManager.Loading.activeSelf"), false);
  EXPECT_EQ(out.Count("No internet connection available"), 1);
}

// The network goes and comes back as carrier before the continue button is pressed, so a restart
// of the placements would show as a higher start-up count in the second ads answer.
TEST_F(InternetFlow, ALossAndReturnInsideTheLoadingSceneRestartsNoAds) {
  auto out = Run(
      "frames 5\n"
      "ads\n"
      "net none\n"
      "frames 10\n"
      "net carrier\n"
      "frames 10\n"
      "ads\n",
      "LoadingScene");
  // Compares the whole object, so a new start-up of either network it counts breaks the equality.
  EXPECT_EQ(out.Ads(0)["sdkInits"], out.Ads(1)["sdkInits"]);
  EXPECT_FALSE(out.Logged("No internet connection available"));
}

// The script starts in ChoseGun1, where a real loss would be acted on, so the unchanged counts
// come from staying online and not from the loading-scene rule.
TEST_F(InternetFlow, SwitchingBetweenCarrierAndLocalNetworkWhileOnlineDoesNothing) {
  auto out = Run(
      "frames 10\n"
      "ads\n"
      "net carrier\n"
      "frames 5\n"
      "net lan\n"
      "frames 5\n"
      "ads\n"
      "get InternetManager.NoInternet\n"
      "log\n");
  EXPECT_EQ(out.Ads(0)["sdkInits"], out.Ads(1)["sdkInits"]);
  EXPECT_EQ(out.Got("InternetManager.NoInternet"), false);
  EXPECT_FALSE(out.Logged("No internet connection available"));
}

// The first ads is printed while offline, the second one frame after the return and the third 30
// frames later. The first pair shows the restart itself, the last pair any late repeat.
TEST_F(InternetFlow, TheReturnRestartsTheFourPlacementsOnceInOrderAndTakesThePanelAway) {
  auto out = Run(
      "frames 10\n"
      "net none\n"
      "frames 5\n"
      "ads\n"
      "net carrier\n"
      "frames 1\n"
      "ads\n"
      "get InternetManager.NoInternet\n"
      "get InternetManager.InternetBG.activeSelf\n"
      "get InternetManager.Panel.activeSelf\n"
      "frames 30\n"
      "ads\n");
  const Json before = out.Ads(0), after = out.Ads(1);
  // Four restarts at one start-up each; a placement started twice would make it 5.
  EXPECT_EQ(after["sdkInits"]["first"].get<int>() - before["sdkInits"]["first"].get<int>(), 4);
  // The first request of each placement, in the order they were asked for.
  std::vector<std::string> order;
  for (const Json& r : after["requests"]) {
    // A setting that is not a string becomes empty here and matches no prefix below.
    const std::string s = r["setting"].is_string() ? r["setting"].get<std::string>() : "";
    // Prefixes gather the ids of a placement under one name: adUnits.appOpenNative and
    // adUnits.appOpen[0] both count as OpenUpAd. Requests that match none leave the name empty and
    // are skipped.
    std::string who = s.rfind("adUnits.nativeFullScreen", 0) == 0 ? "NativeInterstitial"
                      : s.rfind("adUnits.appOpen", 0) == 0        ? "OpenUpAd"
                      : s.rfind("adUnits.nativeRewarded", 0) == 0 ? "Rewarded"
                      : (s.rfind("adUnits.banner", 0) == 0 || s.rfind("adUnits.nativeBanner", 0) == 0) ? "AdmobBANER"
                                                                  : "";
    // Later requests of a placement already listed are ignored, so a chain moving on to its next
    // id cannot disturb the order.
    if (!who.empty() && std::find(order.begin(), order.end(), who) == order.end()) order.push_back(who);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"NativeInterstitial", "OpenUpAd", "Rewarded", "AdmobBANER"}));
  EXPECT_EQ(out.Got("InternetManager.NoInternet"), false);
  EXPECT_EQ(out.Got("InternetManager.InternetBG.activeSelf"), false);
  EXPECT_EQ(out.Got("InternetManager.Panel.activeSelf"), false);
  // Once: the frames after the return ask nothing more of the start-ups.
  EXPECT_EQ(out.Ads(2)["sdkInits"]["first"], after["sdkInits"]["first"]);
}

TEST_F(InternetFlow, OkOpensTheWifiSettingsAndTheReturnShowsTheWaitingObjectsForFiveSeconds) {
  auto out = Run(
      "frames 5\n"
      "net none\n"
      "frames 2\n"
      "call InternetManager.OK\n"  // the Wi-Fi settings take the screen
      "device\n"
      "get InternetManager.focusWork\n"
      "frames 10\n"
      "device return\n"
      "frames 1\n"
      "get InternetManager.Panel.activeSelf\n"
      "get InternetManager.Loading.activeSelf\n"
      "get InternetManager.Text.activeSelf\n"
      "get InternetManager.Anim.state\n"
      "get InternetManager.focusWork\n"
      "wait 4.8\n"
      "get InternetManager.Panel.activeSelf\n"
      "wait 0.3\n"
      "get InternetManager.Panel.activeSelf\n"
      "get InternetManager.Loading.activeSelf\n"
      "get InternetManager.Text.activeSelf\n"
      "focus lost\n"
      "frames 2\n"
      "focus gained\n"
      "frames 1\n"
      "get InternetManager.Panel.activeSelf\n");
  bool wifi = false;
  for (const Json& l : out.all()) {
    if (!l.contains("activities")) continue;
    for (const Json& a : l["activities"]) wifi = wifi || a["action"] == "android.settings.WIFI_SETTINGS";
  }
  EXPECT_TRUE(wifi);
  EXPECT_EQ(out.Got("InternetManager.focusWork"), true);
  EXPECT_EQ(out.Got("InternetManager.Panel.activeSelf", 0), false);
  EXPECT_EQ(out.Got("InternetManager.Loading.activeSelf", 0), true);
  EXPECT_EQ(out.Got("InternetManager.Text.activeSelf", 0), true);
  EXPECT_EQ(out.Got("InternetManager.Anim.state"), "LoadingForInternet");
  EXPECT_EQ(out.Got("InternetManager.focusWork", 1), false);
  EXPECT_EQ(out.Got("InternetManager.Panel.activeSelf", 1), false);
  EXPECT_EQ(out.Got("InternetManager.Panel.activeSelf", 2), true);
  EXPECT_EQ(out.Got("InternetManager.Loading.activeSelf", 1), false);
  EXPECT_EQ(out.Got("InternetManager.Text.activeSelf", 1), false);
  EXPECT_EQ(out.Got("InternetManager.Panel.activeSelf", 3), true);  // a return without OK starts nothing
}

// A failed Wi-Fi intent is logged, and the re-check after the next return to the app still runs
// (the person may have gone to the settings by hand).
TEST_F(InternetFlow, OkWhereTheSettingsCannotBeOpenedLogsAndStillRechecksAfterTheReturn) {
  auto out = Run(
      "frames 5\n"
      "net none\n"
      "frames 2\n"
      "device platform desktop\n"
      "call InternetManager.OK\n"
      "device platform android\n"
      "device handlers no\n"
      "call InternetManager.OK\n"
      "get InternetManager.focusWork\n"
      "focus lost\n"
      "focus gained\n"
      "frames 1\n"
      "get InternetManager.Panel.activeSelf\n"
      "get InternetManager.Loading.activeSelf\n"
      "wait 5.1\n"
      "get InternetManager.Panel.activeSelf\n"
      "device handlers yes\n"
      "call InternetManager.OK\n"
      "get InternetManager.focusWork\n"
      "device\n"
      "log\n");
  EXPECT_TRUE(out.Logged("WiFi prompt not supported on this platform."));
  EXPECT_EQ(out.Got("InternetManager.focusWork"), true);
  EXPECT_EQ(out.Got("InternetManager.Panel.activeSelf"), false);  // the waiting objects instead
  EXPECT_EQ(out.Got("InternetManager.Loading.activeSelf"), true);
  EXPECT_EQ(out.Got("InternetManager.Panel.activeSelf", 1), true);
  EXPECT_EQ(out.Got("InternetManager.focusWork", 1), true);
  bool logged = false;
  for (const Json& l : out.all()) {
    logged = logged || (l.value("level", "") == "error" && l.value("text", "").rfind("The Wi-Fi settings could not be opened: ", 0) == 0);
  }
  EXPECT_TRUE(logged);
  EXPECT_TRUE(out.EngineErrors().empty()) << out.EngineErrors().front();
}

TEST_F(InternetFlow, TheReturnFromTheWifiSettingsMayBringTheOpenUpPanel) {
  auto out = Run(std::string(kIntoMenu) +
                     "net none\n"
                     "frames 2\n"
                     "call InternetManager.OK\n"
                     "frames 2\n"
                     "net lan\n"
                     "frames 2\n"
                     "device return\n"
                     "frames 1\n"
                     "get OpenUpAd.adNativePanel.activeInHierarchy\n"
                     "get InternetManager.InternetBG.activeSelf\n",
                 "LoadingScene");
  EXPECT_EQ(out.Got("OpenUpAd.adNativePanel.activeInHierarchy"), true);
  EXPECT_EQ(out.Got("InternetManager.InternetBG.activeSelf"), false);
}

}  // namespace
