// The Android operations over the bridge against the simulated phone: what reaches the phone,
// how it fails, and that no reference outlives its operation.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "phone_calls.h"
#include "platform/engine/engine.h"
#include "platform/sim/device.h"

namespace {

using android::BridgeError;
using android::JavaBridge;
using android::JavaRef;
namespace pc = phonecalls;

// Calls go in through bridge_ and the results are read from device_. Both names mean the same
// simulated phone, so a test can act as the app does and then look at what arrived. The two table
// tests build a fresh engine and device for every row instead, so that exact counts start from
// zero; the others work on the members. Nearly all of them end by comparing the number of live
// references with the handles still in scope.
class BridgeTest : public ::testing::Test {
 protected:
  // Holds only once the test's own handles are gone: a JavaRef still in scope counts as live. The
  // second count catches the opposite mistake, a release that did not match a live reference.
  void ExpectNoReferences() {
    EXPECT_EQ(device_.LiveRefs(), 0u);
    EXPECT_EQ(device_.badReleases(), 0u);
  }

  // Declared before device_, which is built from it. Members are constructed in this order and
  // destroyed in reverse, so the engine outlives the device.
  engine::Engine engine_;
  sim::Device device_{engine_};
  JavaBridge& bridge_ = device_;
};

// run sees nothing but the bridge, so an operation cannot reach the simulated phone by a shortcut;
// check gets the device as const and can only read it.
struct OperationCase {
  const char* name;
  std::function<void(JavaBridge&)> run;
  std::function<void(const sim::Device&)> check;
};

TEST_F(BridgeTest, EveryOperationReachesThePhoneAndLeavesNoReference) {
  const OperationCase cases[] = {
      {"vibrate",
       [](JavaBridge& b) { pc::StartVibration(b, pc::Vibrator(b)); },
       [](const sim::Device& d) {
         EXPECT_TRUE(d.vibrating());
         EXPECT_EQ(d.vibrateCalls(), 1);
         // A failed ASSERT inside a lambda leaves that lambda, not the test. It protects the
         // dereferences below, while the reference checks in the loop still run.
         ASSERT_TRUE(d.lastWaveform());
         // Waveform timings alternate off and on, starting with off: wait 0 ms, buzz 1 ms. Repeat
         // index 0 starts again from the first entry, so the motor runs on until it is cancelled.
         EXPECT_EQ(d.lastWaveform()->timings, (std::vector<int64_t>{0, 1}));
         EXPECT_EQ(d.lastWaveform()->repeat, 0);
       }},
      {"cancel",
       [](JavaBridge& b) {
         // One handle serves both calls, so the cancel goes to the service object that was
         // started.
         JavaRef vibrator = pc::Vibrator(b);
         pc::StartVibration(b, vibrator);
         b.Call(vibrator, "cancel");
       },
       [](const sim::Device& d) {
         EXPECT_FALSE(d.vibrating());
         EXPECT_EQ(d.cancelCalls(), 1);
       }},
      {"torch on, off, on",
       [](JavaBridge& b) {
         pc::Torch(b, true);
         pc::Torch(b, false);
         pc::Torch(b, true);
       },
       [](const sim::Device& d) {
         EXPECT_TRUE(d.torch().at("0"));
         EXPECT_FALSE(d.torch().at("1"));
         // The final state alone would look the same after a single switch on; the count of 3
         // shows that all three calls reached the camera service.
         EXPECT_EQ(d.torchSwitches(), 3);
       }},
      {"wifi settings", pc::OpenWifiSettings,
       [](const sim::Device& d) {
         // Guards the index below, and also fails if the operation started a second activity.
         ASSERT_EQ(d.activities().size(), 1u);
         EXPECT_EQ(d.activities()[0].action, "android.settings.WIFI_SETTINGS");
         EXPECT_FALSE(d.activities()[0].data);
       }},
      {"store page in the store scheme", [](JavaBridge& b) { pc::ViewAddress(b, "market://details?id=com.example.app"); },
       [](const sim::Device& d) {
         ASSERT_EQ(d.activities().size(), 1u);
         EXPECT_EQ(d.activities()[0].action, "android.intent.action.VIEW");
         EXPECT_EQ(d.activities()[0].data, "market://details?id=com.example.app");
       }},
      {"developer page in the store app",
       [](JavaBridge& b) { pc::OpenInStoreApp(b, "https://play.google.com/store/apps/dev?id=123"); },
       [](const sim::Device& d) {
         ASSERT_EQ(d.activities().size(), 1u);
         const sim::Intent& i = d.activities()[0];
         EXPECT_EQ(i.action, "android.intent.action.VIEW");
         EXPECT_EQ(i.data, "https://play.google.com/store/apps/dev?id=123");
         // The package and the explicit class both tie the intent to the store app, so a browser
         // that also handles https cannot take it.
         EXPECT_EQ(i.package, "com.android.vending");
         EXPECT_EQ(i.classPackage, "com.android.vending");
         EXPECT_EQ(i.className, "com.google.android.finsky.activities.MainActivity");
       }},
      {"share through the chooser", [](JavaBridge& b) { pc::ShareText(b, "https://example.com/app"); },
       [](const sim::Device& d) {
         ASSERT_EQ(d.activities().size(), 1u);
         // The text is not in the started intent itself: the chooser carries the real SEND intent
         // as an extra, and the text is an extra of that inner one.
         const sim::Intent& chooser = d.activities()[0];
         EXPECT_EQ(chooser.action, "android.intent.action.CHOOSER");
         EXPECT_EQ(std::get<std::string>(chooser.extras.at("android.intent.extra.TITLE")), "Share via");
         // The inner intent is owned by the shared pointer in the chooser's extras, so this
         // reference is valid as long as the device keeps the recorded activity.
         const auto& target = *std::get<std::shared_ptr<const sim::Intent>>(chooser.extras.at("android.intent.extra.INTENT"));
         EXPECT_EQ(target.action, "android.intent.action.SEND");
         EXPECT_EQ(target.type, "text/plain");
         EXPECT_EQ(std::get<std::string>(target.extras.at("android.intent.extra.TEXT")), "https://example.com/app");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new phone for each row. With a shared one, vibrateCalls would carry over from "vibrate" to
    // later rows, and activities()[0] would show an earlier row's intent.
    engine::Engine eng;
    sim::Device device(eng);
    c.run(device);
    c.check(device);
    // run has returned, so its local handles are destroyed; anything still counted was leaked by
    // the operation.
    EXPECT_EQ(device.LiveRefs(), 0u);
    EXPECT_EQ(device.badReleases(), 0u);
  }
}

// setUp may be null when the phone needs no preparation. It takes the device, because faults are
// set on the simulation, while run again gets just the bridge.
struct FailureCase {
  const char* name;
  std::function<void(sim::Device&)> setUp;
  std::function<void(JavaBridge&)> run;
  const char* error;  // part of the failure's text
};

TEST_F(BridgeTest, FailuresReachTheCallerAndLeaveNoReference) {
  const FailureCase cases[] = {
      {"no flash unit", [](sim::Device& d) { d.SetTorchFault(sim::TorchFault::NoFlash); },
       [](JavaBridge& b) { pc::Torch(b, true); }, "IllegalArgumentException: Camera \"0\" does not have a flash unit"},
      {"camera in use", [](sim::Device& d) { d.SetTorchFault(sim::TorchFault::InUse); },
       [](JavaBridge& b) { pc::Torch(b, true); }, "CameraAccessException: CAMERA_IN_USE"},
      {"no store app, store scheme", [](sim::Device& d) { d.SetStoreApp(false); },
       [](JavaBridge& b) { pc::ViewAddress(b, "market://details?id=com.example.app"); },
       "ActivityNotFoundException: No Activity found to handle Intent { act=android.intent.action.VIEW "
       "dat=market://details?id=com.example.app }"},
      {"no store app, store package", [](sim::Device& d) { d.SetStoreApp(false); },
       [](JavaBridge& b) { pc::OpenInStoreApp(b, "https://play.google.com/store/apps/dev?id=1"); },
       "ActivityNotFoundException"},
      {"no app takes the share", [](sim::Device& d) { d.SetIntentHandlers(false); },
       [](JavaBridge& b) { pc::ShareText(b, "x"); }, "ActivityNotFoundException"},
      {"old Android without waveforms", [](sim::Device& d) { d.SetOldAndroid(true); },
       [](JavaBridge& b) { pc::StartVibration(b, pc::Vibrator(b)); }, "ClassNotFoundException: android.os.VibrationEffect"},
      {"waveform of zeros", nullptr,
       [](JavaBridge& b) {
         JavaRef effects = b.FindClass("android.os.VibrationEffect");
         // The repeat index 0 is valid here, so the zeros are the sole reason for the refusal.
         b.CallStatic(effects, "createWaveform", std::vector<int64_t>{0, 0}, int32_t{0});
       },
       "at least one timing must be non-zero"},
      {"repeat index outside the timings", nullptr,
       [](JavaBridge& b) {
         JavaRef effects = b.FindClass("android.os.VibrationEffect");
         // Two timings allow the repeat indexes 0 and 1, so 2 is the first one past the end.
         b.CallStatic(effects, "createWaveform", std::vector<int64_t>{0, 1}, int32_t{2});
       },
       "repeat index must be within the bounds"},
      {"an int where a boolean is taken", nullptr,
       [](JavaBridge& b) {
         JavaRef activity = android::CurrentActivity(b);
         JavaRef camera = b.Call<JavaRef>(activity, "getSystemService", "camera");
         // Methods are matched by the argument types as passed. The 1 is not turned into true, so
         // the lookup fails before the torch is touched.
         b.Call(camera, "setTorchMode", "0", int32_t{1});
       },
       "NoSuchMethodError: no method setTorchMode(String, int)"},
      {"a text where a boolean is taken", nullptr,
       [](JavaBridge& b) {
         JavaRef activity = android::CurrentActivity(b);
         b.Call(activity, "Vibrate", "true");
       },
       "NoSuchMethodError: no method Vibrate(String)"},
      {"an object of the wrong class", nullptr,
       [](JavaBridge& b) {
         JavaRef vibrator = pc::Vibrator(b);
         JavaRef intentClass = b.FindClass("android.content.Intent");
         JavaRef intent = b.New(intentClass);
         // Three handles are alive when this throws: the vibrator, the class and the intent.
         // Unwinding has to release all of them for the count to reach zero.
         b.Call(vibrator, "vibrate", intent);
       },
       "NoSuchMethodError: no method vibrate(Object)"},
      {"a missing static field", nullptr,
       [](JavaBridge& b) {
         JavaRef intentClass = b.FindClass("android.content.Intent");
         b.GetStatic<std::string>(intentClass, "ACTION_EDIT");
       },
       "NoSuchFieldError"},
      {"a missing class", nullptr, [](JavaBridge& b) { b.FindClass("android.hardware.Camera"); }, "ClassNotFoundException"},
      {"a result of another kind", nullptr,
       [](JavaBridge& b) {
         JavaRef activity = android::CurrentActivity(b);
         // The service exists and the method is found; the mismatch is between the object it gives
         // and the text asked for. The object's reference must not leak although the caller gets
         // no handle to it.
         b.Call<std::string>(activity, "getSystemService", "camera");
       },
       "getSystemService gives Object, not String"},
      {"a service the phone does not have", nullptr,
       [](JavaBridge& b) {
         JavaRef activity = android::CurrentActivity(b);
         // As on Android, an unknown service name gives null rather than an error, so the failure
         // comes from calling a method on the null handle.
         JavaRef none = b.Call<JavaRef>(activity, "getSystemService", "telepathy");
         b.Call(none, "cancel");
       },
       "NullPointerException"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine eng;
    sim::Device device(eng);
    // A row's nullptr becomes an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (c.setUp) c.setUp(device);
    try {
      c.run(device);
      // Reached when run returns normally; without it a row that no longer fails would pass
      // unnoticed. Other exception types are not caught below and end the whole test.
      ADD_FAILURE() << "no failure";
    } catch (const BridgeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    // By now the exception has unwound run, so this covers the error path of every handle it held.
    EXPECT_EQ(device.LiveRefs(), 0u);
    EXPECT_EQ(device.badReleases(), 0u);
    // A refused operation must also leave no trace: none of the rows may be recorded as a started
    // activity, a torch switch or a vibration.
    EXPECT_TRUE(device.activities().empty());
    EXPECT_EQ(device.torchSwitches(), 0);
    EXPECT_EQ(device.vibrateCalls(), 0);
  }
}

TEST_F(BridgeTest, AFailedTorchSwitchLeavesTheTorchAsItWas) {
  pc::Torch(bridge_, true);
  device_.SetTorchFault(sim::TorchFault::InUse);
  EXPECT_THROW(pc::Torch(bridge_, false), BridgeError);
  EXPECT_TRUE(device_.torch().at("0"));
  // Just the first switch counts. The refused one changes neither the state nor the counter, and
  // the next call works again once the fault is cleared.
  EXPECT_EQ(device_.torchSwitches(), 1);
  device_.SetTorchFault(sim::TorchFault::None);
  pc::Torch(bridge_, false);
  EXPECT_FALSE(device_.torch().at("0"));
  ExpectNoReferences();
}

TEST_F(BridgeTest, ASetterGivesTheSameIntentBackAsAnotherReference) {
  JavaRef intentClass = bridge_.FindClass("android.content.Intent");
  JavaRef intent = bridge_.New(intentClass, "android.intent.action.SEND");
  // One reference for the class and one for the intent.
  EXPECT_EQ(device_.LiveRefs(), 2u);
  bridge_.Call(intent, "setType", "text/plain");  // the result nobody asked for is given back at once
  EXPECT_EQ(device_.LiveRefs(), 2u);
  // Keeping the result adds a third reference, though it names an object that already has one:
  // references are counted, not objects.
  JavaRef same = bridge_.Call<JavaRef>(intent, "putExtra", "android.intent.extra.TEXT", "hello");
  EXPECT_EQ(device_.LiveRefs(), 3u);
  bridge_.Call(same, "setType", "text/html");  // a change through either reference is the same intent's
  JavaRef activity = android::CurrentActivity(bridge_);
  bridge_.Call(activity, "startActivity", intent);
  ASSERT_EQ(device_.activities().size(), 1u);
  // The intent was started through the first handle, yet it shows the type that was set through
  // the second, which replaced text/plain.
  EXPECT_EQ(device_.activities()[0].type, "text/html");
  EXPECT_EQ(std::get<std::string>(device_.activities()[0].extras.at("android.intent.extra.TEXT")), "hello");
  same.Reset();
  activity.Reset();
  // The activity had made it four; dropping two leaves the class and the intent. The intent
  // recorded by the device is not counted as a bridge reference.
  EXPECT_EQ(device_.LiveRefs(), 2u);
}

TEST_F(BridgeTest, AHeldServiceStaysLiveUntilItsLastHandleGoes) {
  // The shocker controller keeps the vibrator for its whole life.
  JavaRef held = pc::Vibrator(bridge_);
  // The activity reference needed to look up the service is already released; just the returned
  // handle remains.
  EXPECT_EQ(device_.LiveRefs(), 1u);
  pc::StartVibration(bridge_, held);
  JavaRef moved = std::move(held);
  // Moving hands the reference over without adding one, and the null source has nothing to release
  // later.
  EXPECT_TRUE(held.IsNull());
  bridge_.Call(moved, "cancel");
  EXPECT_EQ(device_.LiveRefs(), 1u);
  // Assigning an empty handle releases the reference held before, which was the last one.
  moved = JavaRef();
  ExpectNoReferences();
  EXPECT_EQ(device_.cancelCalls(), 1);
}

TEST_F(BridgeTest, AOneShotWaveformEndsByItselfAndARepeatingOneDoesNot) {
  JavaRef vibrator = pc::Vibrator(bridge_);
  JavaRef effects = bridge_.FindClass("android.os.VibrationEffect");
  // Wait 100 ms, buzz 400 ms, and -1 for no repeat, so the waveform is over after 500 ms.
  JavaRef once = bridge_.CallStatic<JavaRef>(effects, "createWaveform", std::vector<int64_t>{100, 400}, int32_t{-1});
  bridge_.Call(vibrator, "vibrate", once);
  // Advance takes seconds: 0.45 s is inside the buzz, and 0.06 s more gives 0.51 s, just past the
  // end.
  device_.Advance(0.45);
  EXPECT_TRUE(device_.vibrating());
  device_.Advance(0.06);
  EXPECT_FALSE(device_.vibrating());

  pc::StartVibration(bridge_, vibrator);
  device_.Advance(3600);
  EXPECT_TRUE(device_.vibrating());
}

TEST_F(BridgeTest, OpeningAnAddressOnThePhoneNeedsAnAppThatViewsIt) {
  device_.SetStoreApp(false);
  EXPECT_THROW(device_.OpenUrl("market://details?id=com.example.app", true), BridgeError);
  EXPECT_THROW(device_.OpenUrl("ftp://example.com/file", true), BridgeError);
  // The same store page as an http address still opens without the store app, since a browser can
  // show it.
  device_.OpenUrl("http://play.google.com/store/apps/details?id=com.example.app", true);
  device_.OpenUrl("market://details?id=com.example.app", false);  // a desktop browser takes anything
  // The two refused addresses are missing: an address is recorded after it was accepted. Opened
  // addresses are kept apart from started activities.
  EXPECT_EQ(device_.urls(), (std::vector<std::string>{"http://play.google.com/store/apps/details?id=com.example.app",
                                                      "market://details?id=com.example.app"}));
  EXPECT_TRUE(device_.activities().empty());
}

TEST_F(BridgeTest, HostCallsAreRecordedWithTheirArgumentsAndTakenOnce) {
  android::HostActivity host(bridge_);
  host.CallWithText("ShowBanner", "top");
  host.CallWithBool("FlashLight", false);
  host.Call("Rate");
  // The calls come out in order with their argument types kept: a text, a boolean, and an empty
  // list for no argument.
  EXPECT_EQ(device_.TakeHostCalls(), (std::vector<sim::HostCall>{{"ShowBanner", {std::string("top")}},
                                                                   {"FlashLight", {false}},
                                                                   {"Rate", {}}}));
  EXPECT_TRUE(device_.TakeHostCalls().empty());
  device_.RemoveHostMethod("Rate");
  EXPECT_THROW(host.Call("Rate"), BridgeError);
  EXPECT_THROW(host.Call("ShowBanner"), BridgeError);  // takes a text, not nothing
  // Taking the calls does not erase the full history, which still holds the three successful ones.
  // The two refused calls were not added.
  EXPECT_EQ(device_.hostCalls().size(), 3u);
  // host is still in scope here, so it must not hold a reference between calls.
  ExpectNoReferences();
}

}  // namespace
