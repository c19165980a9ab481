// The SDKs through the real app and its driver: the keys never leave the SDKs, the shocker
// scene reports the opened model, the driver's ads commands and their errors.

#include <gtest/gtest.h>

#include <fstream>

#include "app_run.h"

namespace sdktest {
namespace {

// The keys are long, distinctive strings, so a match in the output cannot be there by chance.
const std::string kNetworkKey = "NETKEY-5f3a9c1e77";
const std::string kAnalyticsKey = "ANKEY-81d0b6e4c2";

// Returns the raw bytes of the whole file; a file that cannot be opened gives an empty string and
// no error.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AppFlow, TheKeysNeverReachOutputLogsOrScreenshots) {
  AppDir dir;
  const std::string shot = (dir.path() / "shot.png").string();
  const AppRun r = dir.Run(
      "frames 5\n"
      "get IronSourceManager.appKey\n"
      "get FlurryStarter.FLURRY_API_KEY\n"
      "obj IronSource\n"
      "obj OutsideServices\n"
      "call BannerIS.RequestBanner\n"
      "frames 4\n"
      "call BannerIS.ShowBanner\n"
      "ads\n"
      "ads state\n"
      "analytics\n"
      "log\n"
      "screenshot " + shot + "\n",
      "SHOCKER_IRONSOURCE_APP_KEY=" + kNetworkKey + " SHOCKER_ANALYTICS_KEY=" + kAnalyticsKey);
  ASSERT_FALSE(r.lines.empty()) << r.err;
  // Here the answers come one line to a command, so lines[1] belongs to the first get, after the
  // answer to frames in lines[0].
  EXPECT_TRUE(r.lines[1].contains("error")) << "the app key is not a readable field: " << r.lines[1];
  // This field can be read but gives a placeholder, while the one above is refused altogether.
  EXPECT_EQ(r.lines[2], (nlohmann::json{{"get", "FlurryStarter.FLURRY_API_KEY"}, {"value", "(hidden)"}}));
  const auto* analytics = Line(r, "analytics");
  ASSERT_TRUE(analytics);
  // The report says only whether a key is set. This also proves that the key reached the app,
  // without which the searches below would mean nothing.
  EXPECT_EQ((*analytics)["analytics"]["apiKeySet"], true);
  EXPECT_EQ((*analytics)["analytics"]["started"], true);
  const auto* ads = Line(r, "ads");
  ASSERT_TRUE(ads);
  EXPECT_EQ((*ads)["ads"]["sdkInits"]["second"], 1) << "the deployment key started the second network";
  for (const std::string& secret : {kNetworkKey, kAnalyticsKey}) {
    SCOPED_TRACE(secret);
    EXPECT_EQ(r.out.find(secret), std::string::npos);
    EXPECT_EQ(r.err.find(secret), std::string::npos);
    EXPECT_EQ(FileText(dir.path() / "data" / "log.txt").find(secret), std::string::npos);
    EXPECT_EQ(FileText(shot).find(secret), std::string::npos);
  }
  // A missing screenshot would read as an empty string and pass the search, so it must be shown to
  // have content.
  EXPECT_FALSE(FileText(shot).empty());
}

TEST(AppFlow, TheShockerSceneReportsTheStoredModelEveryTime) {
  AppDir dir;
  // The preference is set before the first frame because the scene reads it when it starts.
  const std::string script = "prefs set Shocker int 7\nframes 2\nanalytics\n";
  // Both runs share one data directory, and the report must come each time, unlike the first-run
  // report in the next test.
  for (int run = 0; run < 2; ++run) {
    const AppRun r = dir.Run(script, "", "--scene SampleScene");
    const auto* a = Line(r, "analytics");
    ASSERT_TRUE(a) << r.err;
    nlohmann::json expected = nlohmann::json::array();
    expected.push_back({{"name", "Which shocker : "}, {"version", "7"}});  // the scene starts in the first frame
    EXPECT_EQ((*a)["analytics"]["origins"], expected) << "run " << run;
  }
}

TEST(AppFlow, TheFirstRunReportsItselfOnceAndAFailedDependencyCheckIsLogged) {
  AppDir dir;
  // The second run finds the data the first one left in the same directory, which is how it knows
  // it is not the first.
  for (int run = 0; run < 2; ++run) {
    // The failing dependency check is set up only in run 0, and before any frame, so that it is in
    // force when the app starts its services.
    const AppRun r = dir.Run(std::string(run ? "" : "services deps unavailable-other\n") + "frames 3\nanalytics\nlog\n");
    const auto* a = Line(r, "analytics");
    ASSERT_TRUE(a) << r.err;
    nlohmann::json expected = nlohmann::json::array();
    if (run == 0) expected.push_back({{"name", "First Time in Game"}, {"version", ""}});
    EXPECT_EQ((*a)["analytics"]["origins"], expected) << "run " << run;
    const std::string error = R"({"level":"error","text":"Could not resolve all Firebase dependencies: UnavailableOther"})";
    // Comparing the two booleans checks both directions: the error is logged in run 0 and is
    // absent in run 1.
    EXPECT_EQ(r.out.find(error) != std::string::npos, run == 0) << r.out;
  }
}

TEST(AppFlow, AdsCommandsAndTheirErrors) {
  AppDir dir;
  const AppRun r = dir.Run(
      "ads close\n"
      "ads earn\n"
      "ads click\n"
      "ads answer nowhere fill\n"
      "ads answer adUnits.banner[1] silent\n"
      "ads delay 0\n"
      "ads delay -1\n"
      "ads duplicate maybe\n"
      "ads content icon absent\n"
      "ads video available yes\n"
      "services deps missing\n"
      "clock advance 14400\n"
      "ads\n");
  // Thirteen commands give thirteen lines, so a failed command does not stop the script and index
  // i answers command i.
  ASSERT_EQ(r.lines.size(), 13u) << r.out << r.err;
  // Commands 0 to 2 need an ad on the screen and there is none; 3 names an unknown place, 6 has a
  // negative delay and 7 a word that is not a yes or no.
  for (size_t i : {0u, 1u, 2u, 3u, 6u, 7u}) EXPECT_TRUE(r.lines[i].contains("error")) << i << ": " << r.lines[i];
  EXPECT_EQ(r.lines[4], (nlohmann::json{{"ads", "answer adUnits.banner[1] silent"}, {"ok", true}}));
  EXPECT_EQ(r.lines[10], (nlohmann::json{{"services", "deps missing"}, {"ok", true}}));
  ASSERT_TRUE(r.lines[11].contains("clock"));
  // Only the length is checked: 19 characters is what a date and time take in the form YYYY-MM-DD
  // HH:MM:SS.
  EXPECT_EQ(r.lines[11]["clock"].get<std::string>().size(), 19u);
  EXPECT_EQ(r.lines[12]["ads"]["screen"], nullptr);
  EXPECT_EQ(r.status, 1) << "failed commands make the run fail";
}

// The clock moves by at most 100 years a step and 1000 years in all, so that it stays a date
// with a four-digit year and its milliseconds never overflow (2 x 1e18 s once did).
TEST(AppFlow, ClockStepsAreBoundedAndTheDateStaysSane) {
  AppDir dir;
  std::string script = "clock advance 1e12\nclock advance 1e18\nclock advance 0\n";
  for (int i = 0; i < 11; ++i) script += "clock advance 3.15576e9\n";  // 100 years of 365.25 days
  const AppRun r = dir.Run(script);
  ASSERT_EQ(r.lines.size(), 14u) << r.out << r.err;
  auto year = [&](size_t i) { return std::stoi(r.lines[i]["clock"].get<std::string>().substr(0, 4)); };
  for (size_t i : {0u, 1u}) {
    ASSERT_TRUE(r.lines[i].contains("error")) << r.lines[i];
    EXPECT_NE(r.lines[i]["error"].get<std::string>().find("at most"), std::string::npos) << r.lines[i];
  }
  const int now = year(2);
  for (size_t i = 3; i < 13; ++i) {
    // Julian years run a few days ahead of the calendar's: at the end of December, one more.
    const int expected = now + 100 * static_cast<int>(i - 2);
    EXPECT_TRUE(year(i) == expected || year(i) == expected + 1) << r.lines[i];
  }
  ASSERT_TRUE(r.lines[13].contains("error")) << "the eleventh step passes 1000 years: " << r.lines[13];
  EXPECT_EQ(r.status, 1);
}

// The commands that make the simulators behave as a phone, in their printed forms; wrong
// forms fail and the script goes on.
TEST(AppFlow, PhoneLikeAdsAndDeviceCommandsAndTheirErrors) {
  AppDir dir;
  const std::vector<std::pair<std::string, bool>> commands = {
      {"ads refresh fail", false},  // no banner on screen before the first frame
      {"ads refresh now", false},
      {"ads event close delay 3", true},
      {"ads event click drop", true},
      {"ads event availability deliver", true},
      {"ads event close delay", false},
      {"ads event close delay -2", false},
      {"ads event click deliver 3", false},
      {"ads event open drop", false},
      {"device return", false},  // nobody has left the app
      {"device return after 0", false},
      {"device return after 5", true},
      {"device return never", true},
      {"device return soon", false},
  };
  std::string script;
  for (const auto& [line, ok] : commands) script += line + "\n";
  const AppRun r = dir.Run(script);
  ASSERT_EQ(r.lines.size(), commands.size()) << r.out << r.err;
  for (size_t i = 0; i < commands.size(); ++i) {
    const auto& [line, ok] = commands[i];
    if (!ok) {
      EXPECT_TRUE(r.lines[i].contains("error")) << line << ": " << r.lines[i];
      continue;
    }
    const std::string verb = line.substr(0, line.find(' '));
    EXPECT_EQ(r.lines[i], (nlohmann::json{{verb, line.substr(verb.size() + 1)}, {"ok", true}})) << line;
  }
  EXPECT_EQ(r.status, 1);
}

// ---------------------------------------------------------------- the SDK's views, through the showcase

AppRun Showcase(const AppDir& dir, const std::string& script) {
  // Runs the showcase binary instead of the app, with its own asset folder and scene and no extra
  // environment.
  return dir.Run(script, "", std::string("--assets ") + SHOCKER_TEST_DATA + "/sdk_case --scene SdkShowcase", SHOCKER_SHOWCASE_APP);
}

// Returns the nth answer to a get of this field, counted from 0, with booleans as 0 or 1. On
// failure it returns -1, which none of the expected counts equals.
int Value(const AppRun& r, const std::string& field, size_t nth = 0) {
  for (const auto& l : r.lines) {
    // nth goes down only when the field matches, because && evaluates it last. With nth = 1 the
    // first match lowers it to 0 and the second is returned.
    if (l.is_object() && l.value("get", "") == "SdkShowcase." + field && nth-- == 0) {
      return l["value"].is_boolean() ? l["value"].get<bool>() : l["value"].get<int>();
    }
  }
  ADD_FAILURE() << "no get of " << field;
  return -1;
}

TEST(AppFlow, TapsOnARegisteredPartOrTheBannerAreTheAdsClicksAndTakeTheFocus) {
  AppDir dir;
  const AppRun r = Showcase(dir,
                            "frames 5\n"
                            "click Canvas/NativePanel/Headline\n"
                            "frames 3\n"
                            "get SdkShowcase.nativeClicks\n"
                            "get SdkShowcase.focus\n"
                            "focus gained\n"
                            "click Canvas/NativePanel/CallToAction\n"  // the button around the registered label
                            "frames 3\n"
                            "get SdkShowcase.nativeClicks\n"
                            "click AdNetworkSdk/Banner\n"
                            "frames 3\n"
                            "get SdkShowcase.bannerClicks\n"
                            "get SdkShowcase.nativeClicks\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Value(r, "nativeClicks", 0), 1);
  // The tap took the focus away. The script gives it back with "focus gained" before the next tap.
  EXPECT_EQ(Value(r, "focus"), 0);
  EXPECT_EQ(Value(r, "nativeClicks", 1), 2) << "the label fills the button";
  EXPECT_EQ(Value(r, "bannerClicks"), 1);
  // The count is still 2, so the tap on the banner was not also counted for the native ad.
  EXPECT_EQ(Value(r, "nativeClicks", 2), 2);
}

TEST(AppFlow, ARewardedPageRewardsOnlyWhenEarnedAndClosesByItsControl) {
  struct Case {
    const char* name;
    std::string steps;
    // A nonzero failures value also makes the script turn on the failure to open, so it is both a
    // setting and an expected count.
    int rewards, closes, failures;
  };
  for (const Case& c : {Case{"closed at once", "click AdNetworkSdk/FullScreenAd/Close\n", 0, 1, 0},
                        Case{"earned by the script", "ads earn\nads close\n", 1, 1, 0},
                        Case{"earned by its countdown", "wait 5.1\nads close\n", 1, 1, 0},
                        Case{"failing to open", "", 0, 0, 1}}) {
    SCOPED_TRACE(c.name);
    AppDir dir;
    // This has to come before ShowRewarded, as it decides how that call ends.
    const std::string failOpen = c.failures ? "ads fail-open yes\n" : "";
    const AppRun r = Showcase(dir, "frames 5\n" + failOpen + "call SdkShowcase.ShowRewarded\nframes 2\n" + c.steps +
                                       "frames 2\nget SdkShowcase.rewards\nget SdkShowcase.closes\nget SdkShowcase.openFailures\n"
                                       "get SdkShowcase.focus\nads\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Value(r, "rewards"), c.rewards);
    EXPECT_EQ(Value(r, "closes"), c.closes);
    EXPECT_EQ(Value(r, "openFailures"), c.failures);
    // This holds in the failing case too, where no page was ever shown.
    EXPECT_EQ(Value(r, "focus"), 1) << "the focus is back once the page is gone";
    const auto* ads = Line(r, "ads");
    ASSERT_TRUE(ads);
    EXPECT_EQ((*ads)["ads"]["screen"], nullptr);
  }
}

}  // namespace
}  // namespace sdktest
