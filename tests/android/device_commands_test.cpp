// The driver's device, net and host commands against the simulated platform, in-process.

#include <gtest/gtest.h>

#include <sstream>

#include "driver/driver.h"
#include "support/test_app.h"
#include "phone_calls.h"
#include "platform/android/host_messages.h"
#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/sqlite_preferences.h"
#include "services/host_bridge.h"

namespace {

using Json = nlohmann::json;

// Each test drives one simulated platform from two sides: scripts go through the driver with Run
// and come back as JSON lines, while device() and platform_ are called directly for what the app
// itself would do. The two sides share state, so a script can set a fault that a direct call then
// meets, or print what a direct call left behind. Work that is delivered during a frame needs a
// "frames" command or RunFrame before its effect can be checked.
class DeviceCommandsTest : public ::testing::Test {
 protected:
  DeviceCommandsTest() : engine_(app_.MakeEngine({{SHOCKER_ASSETS_DIR}, 7, false})) {
    sim::PlatformOptions options;
    // Every variable reads as unset, so the environment of the machine that runs the tests cannot
    // change the platform's settings.
    options.environment = [](const std::string&) { return std::optional<std::string>(); };
    platform_ = &sim::InstallSimulatedPlatform(engine_, options);  // settings.json of the asset folder
    // The object's name is the address that "host send" uses below, while "call" finds the
    // component by its type name, Ads.
    engine_.CreateObject("AdsBridge").AddComponent<Ads>();
    // Lets the new component go through its first frame before a script calls it.
    engine_.RunFrame(1.0 / 60);
  }

  // Gives the output lines in order and keeps the status of the latest run, replacing the one
  // before. A test must look at status_ before its next Run.
  std::vector<Json> Run(const std::string& script) {
    ScriptLines r = app_.Run(script);
    status_ = r.status;
    return r.lines;
  }

  sim::Device& device() { return platform_->device(); }

  // Must stay above engine_ and capture_, which are both obtained from it while the fixture is
  // constructed.
  testsupport::TestApp app_;
  engine::Engine& engine_;
  engine::LogCapture* capture_ = &app_.capture();
  sim::SimulatedPlatform* platform_ = nullptr;
  int status_ = -1;
};

TEST_F(DeviceCommandsTest, DevicePrintsThePhonesStateInTheDocumentedForm) {
  auto lines = Run("device\n");
  ASSERT_EQ(lines.size(), 1u);
  // Compares the whole object, so a field that is added, renamed or dropped fails here and not
  // just a changed value.
  EXPECT_EQ(lines[0], Json::parse(R"({"platform": "android", "torch": {"0": false, "1": false}, "torchSwitches": 0,
      "vibrating": false, "waveform": null, "vibrateCalls": 0, "cancelCalls": 0,
      "permissions": {"android.permission.CAMERA": "not-asked"}, "permissionDialog": null,
      "activities": [], "urls": [], "bridgeRefsLive": 0})"));

  // Held to the end of the test on purpose, so that the count of live references printed below is
  // 1 and not 0.
  android::JavaRef vibrator = phonecalls::Vibrator(device());
  phonecalls::StartVibration(device(), vibrator);
  phonecalls::Torch(device(), true);
  phonecalls::ShareText(device(), "https://example.com/app");
  platform_->app().OpenURL("https://example.com/privacy");

  lines = Run("device\n");
  ASSERT_EQ(lines.size(), 1u);
  const Json& d = lines[0];
  EXPECT_EQ(d["torch"], Json::parse(R"({"0": true, "1": false})"));
  EXPECT_EQ(d["torchSwitches"], 1);
  EXPECT_EQ(d["vibrating"], true);
  EXPECT_EQ(d["waveform"], Json::parse(R"({"timings": [0, 1], "repeat": 0})"));
  EXPECT_EQ(d["vibrateCalls"], 1);
  // An intent inside an extra is printed in full with the same fields, and fields that were not
  // set appear as null rather than being left out.
  EXPECT_EQ(d["activities"], Json::parse(R"([{"action": "android.intent.action.CHOOSER", "data": null, "type": null,
      "package": null, "class": null, "extras": {
        "android.intent.extra.INTENT": {"action": "android.intent.action.SEND", "data": null, "type": "text/plain",
          "package": null, "class": null, "extras": {"android.intent.extra.TEXT": "https://example.com/app"}},
        "android.intent.extra.TITLE": "Share via"}}])"));
  EXPECT_EQ(d["urls"], Json::parse(R"(["https://example.com/privacy"])"));
  EXPECT_EQ(d["bridgeRefsLive"], 1) << "the held vibrator";
}

TEST_F(DeviceCommandsTest, PermissionModesAndAnswers) {
  std::vector<std::string> answers;
  android::PermissionCallbacks callbacks{[&](const std::string& p) { answers.push_back("granted " + p); },
                                         [&](const std::string& p) { answers.push_back("denied " + p); }};
  auto lines = Run("device permission camera ask\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], Json::parse(R"({"device": "permission camera ask", "ok": true})"));
  // The request comes from the app's side; the script plays the user who answers it.
  device().RequestUserPermission("android.permission.CAMERA", callbacks);

  // Each command prints one line, so index 1 is the state with the dialog open, 2 the answer, and
  // 4 the state after the frame.
  lines = Run("frames 5\ndevice\ndevice answer grant\nframes 1\ndevice\n");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1]["permissionDialog"], "android.permission.CAMERA");
  EXPECT_EQ(lines[2], Json::parse(R"({"device": "answer grant", "ok": true})"));
  EXPECT_EQ(lines[4]["permissionDialog"], nullptr);
  EXPECT_EQ(lines[4]["permissions"]["android.permission.CAMERA"], "granted");
  EXPECT_EQ(answers, (std::vector<std::string>{"granted android.permission.CAMERA"}));
  EXPECT_EQ(status_, 0);

  // The dialog is already closed, so the first command fails. The script still runs on to the end,
  // and the failure shows in the status.
  lines = Run("device answer deny\ndevice permission camera ask-deny\ndevice\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Json::parse(R"({"error": "no permission dialog is open", "line": 1})"));
  // Choosing a new mode discards the earlier grant, so the next request starts afresh.
  EXPECT_EQ(lines[2]["permissions"]["android.permission.CAMERA"], "not-asked");
  EXPECT_EQ(status_, 1);
  device().RequestUserPermission("android.permission.CAMERA", callbacks);
  // In this mode no "device answer" is needed: the dialog is denied by itself at the next frame.
  Run("frames 1\n");
  EXPECT_EQ(answers.back(), "denied android.permission.CAMERA");
}

TEST_F(DeviceCommandsTest, FaultsPlatformAndNetworkTakeEffect) {
  auto lines = Run(
      "device torch-fault in-use\n"
      "device store-app no\n"
      "device platform desktop\n"
      "net carrier\n"
      "device torch-fault sometimes\n"
      "device\n");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], Json::parse(R"({"input": "net carrier"})"));
  // Lines are counted from 1, so the fifth command is reported at index 4. Its bad value is
  // refused and the commands after it still run.
  EXPECT_EQ(lines[4]["line"], 5);
  EXPECT_EQ(lines[5]["platform"], "desktop");
  EXPECT_EQ(status_, 1);

  const application::AppServices& app = *engine_.FindService<application::AppServices>();
  EXPECT_EQ(app.platform(), application::RuntimePlatform::Desktop);
  EXPECT_EQ(app.internetReachability(), application::NetworkReachability::ReachableViaCarrierDataNetwork);
  // The refused "sometimes" left the earlier in-use fault in place.
  EXPECT_THROW(phonecalls::Torch(device(), true), android::BridgeError);
  EXPECT_THROW(phonecalls::ViewAddress(device(), "market://details?id=x.y"), android::BridgeError);

  Run("device torch-fault none\ndevice store-app yes\nnet none\n");
  phonecalls::Torch(device(), true);
  phonecalls::ViewAddress(device(), "market://details?id=x.y");
  // Just the second ViewAddress is recorded; the one refused while the store app was missing added
  // nothing.
  EXPECT_EQ(device().activities().size(), 1u);
  EXPECT_EQ(app.internetReachability(), application::NetworkReachability::NotReachable);
}

TEST_F(DeviceCommandsTest, HostPrintsTheHostCallsSinceTheLastOneAndSendDeliversAMessage) {
  auto lines = Run(
      "call Ads.ShowBanner \"top\"\n"
      "call Ads.Vibration true\n"
      "call Ads.HideBanner\n"
      "host\n"
      "call Ads.Share\n"
      "host\n"
      "host\n");
  ASSERT_EQ(lines.size(), 7u);
  // The host sees its own method names and arguments: Ads.Vibration arrives as Vibrate, and
  // HideBanner passes an empty text although the script gave none.
  EXPECT_EQ(lines[3], Json::parse(R"({"hostCalls": [{"method": "ShowBanner", "args": ["top"]},
      {"method": "Vibrate", "args": [true]}, {"method": "HideBanner", "args": [""]}]})"));
  EXPECT_EQ(lines[5], Json::parse(R"({"hostCalls": [{"method": "Share", "args": []}]})"));
  // Printing takes the calls, so with nothing in between the next "host" is empty.
  EXPECT_EQ(lines[6], Json::parse(R"({"hostCalls": []})"));

  // Drops what was logged so far, so that the errors counted below come from this script.
  capture_->Take();
  lines = Run(
      "host send AdsBridge SetLanguage \"de\"\n"
      "prefs get Language text\n"
      "frames 1\n"
      "prefs get Language text\n"
      "host send Nobody SetLanguage \"es\"\n"
      "host send AdsBridge Unknown \"\"\n"
      "host send AdsBridge SetLanguage de\n"
      "frames 1\n"
      "log\n");
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], Json::parse(R"({"host": "send", "object": "AdsBridge", "entry": "SetLanguage", "text": "de"})"));
  EXPECT_EQ(lines[1]["value"], nullptr) << "delivered at the next frame, not at once";
  EXPECT_EQ(lines[3]["value"], "de");
  EXPECT_EQ(lines[6]["line"], 7) << "the text must be quoted";
  std::vector<std::string> errors;
  // Eight commands come before "log", each with one line, so the log entries start at index 8.
  for (size_t i = 8; i < lines.size(); ++i) {
    if (lines[i]["level"] == "error") errors.push_back(lines[i]["text"]);
  }
  // One for the unknown object and one for the unknown entry, in sending order. The unquoted
  // message was refused by the driver and not sent, so it adds no log error.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Nobody"), std::string::npos);
  EXPECT_NE(errors[1].find("Unknown"), std::string::npos);
}

// Names from the host are unchecked: however long, the error quotes only their start.
TEST_F(DeviceCommandsTest, HostMessagesWithHugeNamesLogShortErrors) {
  // 1 << 20 is 1,048,576 characters, far more than the limit of 1000 checked below.
  const std::string huge(1u << 20, 'x');
  struct Case {
    std::string object, entry;
    const char* error;
  };
  const Case cases[] = {
      {huge, "SetLanguage", "no active object named"},
      {"AdsBridge", huge, "has no entry point"},
      {huge + "\n" + huge, huge, "no active object named"},
  };
  // Sends directly, without the script parser, so the raw names reach the delivery code.
  android::HostMessages messages(engine_);
  for (const Case& c : cases) {
    capture_->Take();
    // The text is huge as well, so an error that quoted it would also break the limit. In the
    // third case object and entry are both unknown, yet a single error about the object is
    // expected.
    messages.Send(c.object, c.entry, huge);
    // Messages are delivered during a frame, so the error does not exist before this.
    engine_.RunFrame(1.0 / 60);
    std::vector<std::string> errors;
    for (const auto& e : capture_->Take()) {
      if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
    }
    ASSERT_EQ(errors.size(), 1u);
    // A failed check prints at most 300 characters, even if the error did contain a whole name.
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0].substr(0, 300);
    EXPECT_LT(errors[0].size(), 1000u);
  }
}

}  // namespace
