// The same driver scripts through the app, once on the simulated phone and once on the JVM's
// phone (--platform jni): every output line the same, the device and host records included,
// which on the JVM are read back from the Java classes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "support/app_lines.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Flow {
  const char* name;
  const char* scene;   // where the app starts
  const char* stored;  // preferences stored by a run of their own first
  const char* script;
  // Checked on the JVM's output, so that the two runs do not agree on doing nothing.
  std::function<void(const std::vector<Json>&)> check;
};

class PlatformRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("shocker-jni-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<Json> Run(const Flow& flow, const std::string& platform, int exitStatus = 0) {
    const fs::path data = dir_ / platform;
    fs::remove_all(data);
    auto run = [&](const std::string& script) {
      const fs::path file = dir_ / "script.txt";
      std::ofstream(file) << script;
      const std::string command = std::string(SHOCKER_APP) + " --headless --seed 5 --platform " + platform +
                                  " --data-dir " + data.string() + " --scene " + flow.scene + " --script " + file.string() +
                                  " 2>/dev/null";
      int status = -1;
      auto lines = RunAppLines(command, status);
      EXPECT_EQ(status, exitStatus) << platform;
      return lines;
    };
    if (*flow.stored) run(std::string(flow.stored) + "quit\n");
    return run(flow.script);
  }

  fs::path dir_;
};

Json First(const std::vector<Json>& lines, const char* key) {
  for (const Json& l : lines) {
    if (l.contains(key)) return l;
  }
  return nullptr;
}

Json Last(const std::vector<Json>& lines, const char* key) {
  Json found;
  for (const Json& l : lines) {
    if (l.contains(key)) found = l;
  }
  return found;
}

TEST_F(PlatformRecords, TheSameScriptsGiveTheSameRecordOnBothPhones) {
  const char* shockPrefs = "prefs set Vibration int 1\nprefs set Light int 1\nprefs set PermisionForFirstTime int 1\n";
  const Flow flows[] = {
      {"a shock with vibration and light", "SampleScene", shockPrefs,
       "device permission camera granted\nframes 3\npress World/Shockers/Shocker00/ShockButton\nframes 12\ndevice\n"
       "release World/Shockers/Shocker00/ShockButton\nframes 5\ndevice\nhost\nlog\n",
       [](const std::vector<Json>& lines) {
         const Json d = Last(lines, "torchSwitches");
         EXPECT_GT(d["torchSwitches"].get<int>(), 0);
         EXPECT_EQ(d["vibrateCalls"], 1);
         EXPECT_EQ(d["cancelCalls"], 1);
         EXPECT_EQ(d["waveform"], Json::parse(R"({"timings": [0, 1], "repeat": 0})"));
       }},
      {"a rate with the store app", "ChoseRegularOrSkin", "",
       "device store-app yes\nframes 2\ncall ManagerOfScene.Rate\nframes 1\ndevice\nhost\nlog\n",
       [](const std::vector<Json>& lines) {
         const Json a = Last(lines, "activities")["activities"];
         ASSERT_EQ(a.size(), 1u);
         EXPECT_EQ(a[0]["data"], "market://details?id=com.example.shockersimulator");
       }},
      {"a rate without the store app", "ChoseRegularOrSkin", "",
       "device store-app no\nframes 2\ncall ManagerOfScene.Rate\nframes 1\ndevice\nhost\nlog\n",
       [](const std::vector<Json>& lines) {
         const Json a = Last(lines, "activities")["activities"];
         ASSERT_EQ(a.size(), 1u);
         EXPECT_EQ(a[0]["data"], "http://play.google.com/store/apps/details?id=com.example.shockersimulator");
       }},
      {"a share, then one with no app to take it", "ChoseRegularOrSkin", "",
       "frames 2\ncall ManagerOfScene.Share\nframes 1\ndevice handlers no\ncall ManagerOfScene.Share\nframes 1\n"
       "device\nhost\nlog\n",
       [](const std::vector<Json>& lines) {
         const Json a = Last(lines, "activities")["activities"];
         ASSERT_EQ(a.size(), 1u);
         EXPECT_EQ(a[0]["action"], "android.intent.action.CHOOSER");
         EXPECT_EQ(a[0]["extras"]["android.intent.extra.INTENT"]["type"], "text/plain");
       }},
      {"the Wi-Fi settings", "ChoseRegularOrSkin", "",
       "frames 5\nnet none\nframes 2\ncall InternetManager.OK\ndevice\nfocus lost\nframes 10\nfocus gained\nframes 2\nlog\n",
       [](const std::vector<Json>& lines) {
         const Json a = Last(lines, "activities")["activities"];
         ASSERT_EQ(a.size(), 1u);
         EXPECT_EQ(a[0]["action"], "android.settings.WIFI_SETTINGS");
       }},
      {"the host calls", "ChoseRegularOrSkin", "",
       "frames 2\ncall Ads.ShowBanner \"top\"\ncall Ads.Vibration true\ncall Ads.HideBanner\ncall Ads.Share\nframes 1\n"
       "host\nhost\ndevice\nlog\n",
       [](const std::vector<Json>& lines) {
         EXPECT_EQ(Last(lines, "hostCalls"), Json::parse(R"({"hostCalls": []})")) << "the second take is empty";
         EXPECT_EQ(First(lines, "hostCalls"), Json::parse(R"({"hostCalls": [{"method": "ShowBanner", "args": ["top"]},
             {"method": "Vibrate", "args": [true]}, {"method": "HideBanner", "args": [""]}, {"method": "Share", "args": []}]})"));
       }},
  };
  for (const Flow& flow : flows) {
    SCOPED_TRACE(flow.name);
    const std::vector<Json> sim = Run(flow, "sim");
    const std::vector<Json> jvm = Run(flow, "jni");
    ASSERT_FALSE(jvm.empty());
    EXPECT_EQ(jvm, sim);
    flow.check(jvm);
    for (const Json& l : jvm) EXPECT_FALSE(l.contains("error")) << l;
  }
}

TEST_F(PlatformRecords, TheJvmsPhoneRefusesWhatOnlyTheSimulatedOneCanDo) {
  const Flow flow{"old android", "LoadingScene", "", "device old-android yes\n", nullptr};
  const std::vector<Json> jvm = Run(flow, "jni", 1);
  ASSERT_EQ(jvm.size(), 1u);
  EXPECT_EQ(jvm[0]["error"], "the JVM's phone has every class it was built with; old-android is the simulated phone's");
}

}  // namespace
