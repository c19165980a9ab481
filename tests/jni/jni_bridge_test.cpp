// The Java bridge over JNI, against the desktop's JVM and the project's phone classes: the
// same operations give the same record as on the simulated phone, references stay flat over
// many calls (counted by the VM itself), Java exceptions become bridge errors that leave the
// next call working, wrong signatures fail naming the method, and other threads can call.

#include <gtest/gtest.h>
#include <jvmti.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "android/phone_calls.h"
#include "platform/android/host_activity.h"
#include "platform/android/jni_bridge.h"
#include "platform/sim/jni_platform.h"
#include "platform/android/jni_vm.h"
#include "platform/engine/engine.h"
#include "platform/sim/device.h"

namespace {

using android::BridgeError;
using android::JavaBridge;
using android::JavaRef;
using android::JniBridge;
namespace pc = phonecalls;

constexpr const char* kPhone = "com.shocker.phone.Phone";

// ---------------------------------------------------------------- the VM's own count

// The JNI references the VM holds as roots, as its heap walk reports them: local references
// of every thread's frames, and global references.
struct RootCount {
  size_t locals = 0;
  size_t globals = 0;
};

// The walk runs on the VM's own thread, which hands the count back through synchronisation
// the thread sanitizer does not see; a lock of this program's own (constant-initialised, so
// that no thread writes it first) makes the hand-over plain.
std::mutex walkMutex;
RootCount walkCount;

jint JNICALL CountRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong, jlong, jlong, jlong*, jlong*, jint,
                       void*) {
  std::lock_guard<std::mutex> lock(walkMutex);
  if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL) ++walkCount.locals;
  if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++walkCount.globals;
  return 0;  // roots only: nothing below them is visited
}

RootCount CountRoots(JavaVM* vm) {
  static jvmtiEnv* jvmti = [vm] {
    jvmtiEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JVMTI_VERSION_1_2) != JNI_OK) return static_cast<jvmtiEnv*>(nullptr);
    jvmtiCapabilities caps{};
    caps.can_tag_objects = 1;
    if (env->AddCapabilities(&caps) != JVMTI_ERROR_NONE) return static_cast<jvmtiEnv*>(nullptr);
    return env;
  }();
  if (!jvmti) {
    ADD_FAILURE() << "the VM offers no heap walk";
    return {};
  }
  {
    std::lock_guard<std::mutex> lock(walkMutex);
    walkCount = {};
  }
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = CountRoot;
  EXPECT_EQ(jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, nullptr), JVMTI_ERROR_NONE);
  std::lock_guard<std::mutex> lock(walkMutex);
  return walkCount;
}

// Java threads of the VM with this name.
size_t ThreadsNamed(JavaVM* vm, const std::string& name) {
  jvmtiEnv* jvmti = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK) return 0;
  JNIEnv* env = nullptr;
  vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  jint n = 0;
  jthread* threads = nullptr;
  if (jvmti->GetAllThreads(&n, &threads) != JVMTI_ERROR_NONE) return 0;
  size_t found = 0;
  for (jint i = 0; i < n; ++i) {
    jvmtiThreadInfo info{};
    if (jvmti->GetThreadInfo(threads[i], &info) == JVMTI_ERROR_NONE) {
      if (info.name && name == info.name) ++found;
      jvmti->Deallocate(reinterpret_cast<unsigned char*>(info.name));
      if (info.thread_group) env->DeleteLocalRef(info.thread_group);
      if (info.context_class_loader) env->DeleteLocalRef(info.context_class_loader);
    }
    env->DeleteLocalRef(threads[i]);
  }
  jvmti->Deallocate(reinterpret_cast<unsigned char*>(threads));
  return found;
}

// ---------------------------------------------------------------- the phone, both ways

// Everything the device shows of the Java side, one line each, for comparing two phones.
std::string IntentText(const sim::Intent& i) {
  std::string out = sim::DescribeIntent(i) + " action=" + i.action.value_or("-") + " data=" + i.data.value_or("-") +
                    " type=" + i.type.value_or("-") + " package=" + i.package.value_or("-") +
                    " class=" + i.classPackage.value_or("-") + "/" + i.className.value_or("-") + " extras={";
  for (const auto& [name, value] : i.extras) {
    out += name + "=";
    if (const auto* text = std::get_if<std::string>(&value)) out += *text;
    else out += "[" + IntentText(*std::get<std::shared_ptr<const sim::Intent>>(value)) + "]";
    out += ";";
  }
  return out + "}";
}

std::string Record(const sim::Device& d) {
  std::ostringstream out;
  for (const auto& [id, on] : d.torch()) out << "torch " << id << "=" << on << "\n";
  out << "torchSwitches " << d.torchSwitches() << "\nvibrating " << d.vibrating() << "\n";
  if (const auto& w = d.lastWaveform()) {
    out << "waveform";
    for (int64_t t : w->timings) out << " " << t;
    out << " repeat " << w->repeat << "\n";
  }
  out << "vibrateCalls " << d.vibrateCalls() << "\ncancelCalls " << d.cancelCalls() << "\n";
  for (const sim::Intent& i : d.activities()) out << "activity " << IntentText(i) << "\n";
  for (const sim::HostCall& c : d.hostCalls()) {
    out << "host " << c.method;
    for (const sim::HostArg& a : c.args) {
      if (const bool* b = std::get_if<bool>(&a)) out << " b:" << *b;
      else out << " s:" << std::get<std::string>(a);
    }
    out << "\n";
  }
  out << "liveRefs " << d.LiveRefs() << "\n";
  return out.str();
}

// Runs the operation; its bridge error's text, or "" when it worked.
std::string Attempt(const std::function<void(JavaBridge&)>& op, JavaBridge& b) {
  try {
    op(b);
  } catch (const BridgeError& e) {
    return e.what();
  }
  return "";
}

// The JVM's phone on an engine of its own, with the simulated device that shows its record.
struct JvmPhone {
  JvmPhone() {
    engine.ProvideService<sim::Device>(&device);
    platform = &sim::InstallJniPlatform(engine);
  }
  JavaBridge& bridge() { return *engine.FindService<JavaBridge>(); }

  engine::Engine engine;
  sim::Device device{engine};
  sim::JniPlatform* platform = nullptr;
};

struct Operation {
  const char* name;
  std::function<void(sim::Device&)> setup;  // the phone's faults
  std::function<void(JavaBridge&)> run;
};

void Host(JavaBridge& b, const char* method) { android::HostActivity(b).Call(method); }

TEST(BothPhones, TheSameOperationsGiveTheSameRecordAndTheSameErrors) {
  auto none = [](sim::Device&) {};
  const Operation ops[] = {
      {"vibrate and cancel", none,
       [](JavaBridge& b) {
         JavaRef vibrator = pc::Vibrator(b);
         pc::StartVibration(b, vibrator);
         b.Call(vibrator, "cancel");
         pc::StartVibration(b, vibrator);
       }},
      {"torch on, off, on", none,
       [](JavaBridge& b) {
         pc::Torch(b, true);
         pc::Torch(b, false);
         pc::Torch(b, true);
       }},
      {"torch without a flash unit", [](sim::Device& d) { d.SetTorchFault(sim::TorchFault::NoFlash); }, [](JavaBridge& b) { pc::Torch(b, true); }},
      {"torch in use", [](sim::Device& d) { d.SetTorchFault(sim::TorchFault::InUse); }, [](JavaBridge& b) { pc::Torch(b, true); }},
      {"wifi settings", none, pc::OpenWifiSettings},
      {"rate in the store app", none, [](JavaBridge& b) { pc::ViewAddress(b, "market://details?id=com.example.app"); }},
      {"rate without the store app", [](sim::Device& d) { d.SetStoreApp(false); },
       [](JavaBridge& b) { pc::ViewAddress(b, "market://details?id=com.example.app"); }},
      {"store page", none, [](JavaBridge& b) { pc::OpenInStoreApp(b, "https://play.google.com/store/apps/dev?id=1"); }},
      {"share", none, [](JavaBridge& b) { pc::ShareText(b, "https://example.com/app"); }},
      {"share without takers", [](sim::Device& d) { d.SetIntentHandlers(false); }, [](JavaBridge& b) { pc::ShareText(b, "x"); }},
      {"host calls", none,
       [](JavaBridge& b) {
         Host(b, "ShowInterstitial");
         android::HostActivity(b).CallWithText("FlurryCall", "Größe 🙂 \t tab");
         android::HostActivity(b).CallWithBool("Vibrate", true);
         android::HostActivity(b).CallWithBool("FlashLight", false);
         Host(b, "Rate");
       }},
      {"a waveform Java refuses", none,
       [](JavaBridge& b) {
         JavaRef effectClass = b.FindClass("android.os.VibrationEffect");
         b.CallStatic<JavaRef>(effectClass, "createWaveform", std::vector<int64_t>{0, 1}, int32_t{2});
       }},
      {"a class the phone lacks", none, [](JavaBridge& b) { b.FindClass("android.os.Nothing"); }},
  };
  for (const Operation& op : ops) {
    SCOPED_TRACE(op.name);
    engine::Engine simEngine;
    sim::Device sim(simEngine);
    op.setup(sim);
    const std::string simError = Attempt(op.run, sim);

    JvmPhone jvm;  // a fresh phone: the Java side's record starts empty
    op.setup(jvm.device);
    jvm.platform->Sync();
    const std::string jvmError = Attempt(op.run, jvm.bridge());
    jvm.platform->Sync();

    EXPECT_EQ(jvmError, simError);
    EXPECT_EQ(Record(jvm.device), Record(sim));
    EXPECT_EQ(jvm.device.LiveRefs(), 0u);
  }
}

// ---------------------------------------------------------------- one bridge on the VM

class JniBridgeTest : public ::testing::Test {
 protected:
  JniBridgeTest() : bridge_(android::StartJavaVm()) {
    JavaRef phone = bridge_.FindClass(kPhone);
    bridge_.CallStatic(phone, "reset");
  }

  JavaVM* vm() { return bridge_.vm(); }
  JavaRef Phone() { return bridge_.FindClass(kPhone); }
  int32_t Count(const char* what) { return bridge_.CallStatic<int32_t>(Phone(), what); }

  JniBridge bridge_;
};

TEST_F(JniBridgeTest, TenThousandCallsKeepLocalAndGlobalReferencesFlat) {
  // The count sees what it is meant to: one local reference left behind and one held handle.
  const RootCount start = CountRoots(vm());
  JNIEnv* env = bridge_.Env();
  jstring leftBehind = env->NewStringUTF("left behind");
  JavaRef held = Phone();
  const RootCount probe = CountRoots(vm());
  EXPECT_EQ(probe.locals, start.locals + 1);
  EXPECT_EQ(probe.globals, start.globals + 1);
  env->DeleteLocalRef(leftBehind);
  held.Reset();

  const RootCount before = CountRoots(vm());
  JavaRef vibrator = pc::Vibrator(bridge_);
  constexpr int kCalls = 10000;
  int calls = 0;
  while (calls < kCalls) {
    pc::Torch(bridge_, calls % 2 == 0);  // 5 calls: a static field, an object result, a String[] result
    pc::StartVibration(bridge_, vibrator);  // 3 calls: a long[] argument, an object argument
    android::HostActivity(bridge_).CallWithText("FlurryCall", "event");  // 3 calls
    calls += 11;
  }
  vibrator.Reset();
  const RootCount after = CountRoots(vm());
  std::printf("JNI roots over %d calls: locals %zu -> %zu, globals %zu -> %zu\n", calls, before.locals, after.locals,
              before.globals, after.globals);
  EXPECT_EQ(after.locals, before.locals);
  EXPECT_EQ(after.globals, before.globals);
  EXPECT_EQ(bridge_.LiveRefs(), 0u);
  EXPECT_EQ(Count("torchSwitches"), kCalls / 11 + 1);
  EXPECT_EQ(Count("hostCallCount"), kCalls / 11 + 1);
}

TEST_F(JniBridgeTest, AHeldReferenceIsGlobalAndGivenBackOnce) {
  JavaRef activity = android::CurrentActivity(bridge_);
  JavaRef camera = bridge_.Call<JavaRef>(activity, "getSystemService", "camera");
  const RootCount held = CountRoots(vm());
  // Kept across many calls and used from another thread: a local reference would not last.
  for (int i = 0; i < 200; ++i) pc::Torch(bridge_, i % 2 == 0);
  std::string fromThread;
  std::thread([&] {
    fromThread = bridge_.Call<std::vector<std::string>>(camera, "getCameraIdList").at(0);
  }).join();
  EXPECT_EQ(fromThread, "0");
  EXPECT_EQ(bridge_.Call<std::vector<std::string>>(camera, "getCameraIdList"), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(bridge_.LiveRefs(), 2u);

  JavaRef moved = std::move(camera);
  moved.Reset();
  moved.Reset();
  EXPECT_EQ(bridge_.LiveRefs(), 1u);
  EXPECT_EQ(CountRoots(vm()).globals, held.globals - 1);
  EXPECT_THROW(bridge_.Call(moved, "getCameraIdList"), BridgeError);
}

struct Failure {
  const char* name;
  std::function<void(JavaBridge&)> run;
  const char* message;  // the bridge error's whole text
};

TEST_F(JniBridgeTest, JavaExceptionsAndWrongSignaturesBecomeBridgeErrorsAndTheNextCallWorks) {
  const Failure failures[] = {
      {"thrown by the method",
       [](JavaBridge& b) {
         JavaRef phone = b.FindClass(kPhone);
         b.CallStatic(phone, "setIntentHandlers", false);
         pc::OpenWifiSettings(b);
       },
       "android.content.ActivityNotFoundException: No Activity found to handle Intent { act=android.settings.WIFI_SETTINGS }"},
      {"a checked exception",
       [](JavaBridge& b) {
         JavaRef phone = b.FindClass(kPhone);
         b.CallStatic(phone, "setTorchFault", int32_t{2});
         pc::Torch(b, true);
       },
       "android.hardware.camera2.CameraAccessException: CAMERA_IN_USE (4): setTorchMode: Torch for camera \"0\" is not "
       "available due to an existing camera user"},
      {"a null where Java wants an object",
       [](JavaBridge& b) { b.CallStatic<JavaRef>(b.FindClass("android.net.Uri"), "parse", nullptr); },
       "java.lang.NullPointerException: uriString"},
      {"an argument of the wrong kind",
       [](JavaBridge& b) {
         JavaRef activity = android::CurrentActivity(b);
         JavaRef camera = b.Call<JavaRef>(activity, "getSystemService", "camera");
         b.Call(camera, "setTorchMode", "0", int32_t{1});
       },
       "java.lang.NoSuchMethodError: no method setTorchMode(String, int) in android.hardware.camera2.CameraManager; it has "
       "setTorchMode(String, boolean)"},
      {"too few arguments",
       [](JavaBridge& b) { b.CallStatic<JavaRef>(b.FindClass("android.os.VibrationEffect"), "createWaveform", std::vector<int64_t>{0, 1}); },
       "java.lang.NoSuchMethodError: no static method createWaveform(long[]) in android.os.VibrationEffect; it has "
       "createWaveform(long[], int)"},
      {"an object of the wrong class",
       [](JavaBridge& b) {
         JavaRef activity = android::CurrentActivity(b);
         b.Call(activity, "startActivity", activity);
       },
       "java.lang.NoSuchMethodError: no method startActivity(com.shocker.engine.PlayerActivity) in "
       "com.shocker.engine.PlayerActivity; it has "
       "startActivity(Intent)"},
      {"a method that is not there",
       [](JavaBridge& b) { android::HostActivity(b).Call("ShowNothing"); },
       "java.lang.NoSuchMethodError: no method ShowNothing() in com.shocker.engine.PlayerActivity"},
      {"an instance method called as static",
       [](JavaBridge& b) { b.CallStatic(b.FindClass("android.content.Intent"), "setType", "text/plain"); },
       "java.lang.NoSuchMethodError: no static method setType(String) in android.content.Intent; it has the instance "
       "method setType(String)"},
      {"a static member through an object",
       [](JavaBridge& b) { b.GetStatic<std::string>(android::CurrentActivity(b), "ACTION_VIEW"); },
       "static member ACTION_VIEW reached through an object of com.shocker.engine.PlayerActivity"},
      {"a field that is not there",
       [](JavaBridge& b) { b.GetStatic<std::string>(b.FindClass("android.content.Intent"), "ACTION_NOTHING"); },
       "java.lang.NoSuchFieldError: no static field ACTION_NOTHING in android.content.Intent"},
      {"a result of another kind",
       [](JavaBridge& b) { b.GetStatic<int32_t>(b.FindClass("android.content.Intent"), "ACTION_VIEW"); },
       "ACTION_VIEW gives String, not int"},
      {"a class that is not there", [](JavaBridge& b) { b.FindClass("android.os.Nothing"); },
       "java.lang.ClassNotFoundException: android.os.Nothing"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    bridge_.CallStatic(Phone(), "reset");
    try {
      f.run(bridge_);
      ADD_FAILURE() << "no error";
    } catch (const BridgeError& e) {
      EXPECT_EQ(std::string(e.what()), f.message);
    }
    EXPECT_FALSE(bridge_.Env()->ExceptionCheck()) << "the exception was left pending";
    EXPECT_EQ(bridge_.LiveRefs(), 0u);
    bridge_.CallStatic(Phone(), "reset");
    pc::Torch(bridge_, true);
    EXPECT_EQ(Count("torchSwitches"), 1) << "the next call works";
  }
}

TEST_F(JniBridgeTest, EachKindOfArgumentPicksTheOverloadJavaWould) {
  JavaRef math = bridge_.FindClass("java.lang.Math");
  EXPECT_EQ(bridge_.CallStatic<int32_t>(math, "abs", int32_t{-7}), 7);
  EXPECT_EQ(bridge_.CallStatic<int64_t>(math, "abs", int64_t{-8000000000}), 8000000000);
  EXPECT_EQ(bridge_.CallStatic<float>(math, "abs", -2.5f), 2.5f);
  EXPECT_THROW(bridge_.CallStatic<int32_t>(math, "abs", -2.5f), BridgeError) << "a float result is not an int";

  JavaRef text = bridge_.FindClass("java.lang.String");
  EXPECT_EQ(bridge_.CallStatic<std::string>(text, "valueOf", true), "true");
  EXPECT_EQ(bridge_.CallStatic<std::string>(text, "valueOf", 1.5f), "1.5");
  EXPECT_EQ(bridge_.CallStatic<std::string>(text, "join", ", ", std::vector<std::string>{"a", "b"}), "a, b");
  JavaRef uri = bridge_.CallStatic<JavaRef>(bridge_.FindClass("android.net.Uri"), "parse", "https://example.com");
  EXPECT_EQ(bridge_.CallStatic<std::string>(text, "valueOf", uri), "https://example.com") << "valueOf(Object) for an object";

  // Constructors: (String) and (int) are different ones.
  JavaRef builderClass = bridge_.FindClass("java.lang.StringBuilder");
  JavaRef fromText = bridge_.New(builderClass, "abc");
  JavaRef sized = bridge_.New(builderClass, int32_t{64});
  EXPECT_EQ(bridge_.Call<std::string>(fromText, "toString"), "abc");
  EXPECT_EQ(bridge_.Call<std::string>(sized, "toString"), "");
  EXPECT_EQ(bridge_.Call<int32_t>(sized, "capacity"), 64);
  EXPECT_EQ(bridge_.CallStatic<std::vector<int64_t>>(bridge_.FindClass("java.util.Arrays"), "copyOf", std::vector<int64_t>{1, -2, 3},
                                                      int32_t{2}),
            (std::vector<int64_t>{1, -2}));
}

TEST_F(JniBridgeTest, TextsCrossInBothDirectionsWhateverTheirCharacters) {
  // Beyond the BMP, an embedded NUL and a stray byte (which arrives as U+FFFD).
  const std::string texts[] = {"plain", "Größe – 🙂", std::string("nul\0inside", 10), "", "bad \xff byte"};
  for (const std::string& t : texts) {
    bridge_.CallStatic(Phone(), "reset");
    android::HostActivity(bridge_).CallWithText("SendNotif", t);
    const auto call = bridge_.CallStatic<std::vector<std::string>>(Phone(), "hostCall", int32_t{0});
    const std::string expected = t == "bad \xff byte" ? "bad \xEF\xBF\xBD byte" : t;
    EXPECT_EQ(call, (std::vector<std::string>{"SendNotif", "s:" + expected}));
  }
}

TEST_F(JniBridgeTest, ThreadsTheVmDoesNotKnowAreAttachedForTheirCallsAndDetachedWhenTheyEnd) {
  EXPECT_EQ(ThreadsNamed(vm(), "shocker native"), 0u);
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::atomic<int> attachedSeen{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        pc::Torch(bridge_, (i + t) % 2 == 0);
        android::HostActivity(bridge_).CallWithText("FlurryCall", "thread " + std::to_string(t));
      }
      if (ThreadsNamed(vm(), "shocker native") >= 1) ++attachedSeen;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(attachedSeen.load(), kThreads);
  EXPECT_EQ(ThreadsNamed(vm(), "shocker native"), 0u) << "an ended thread stayed attached";
  EXPECT_EQ(Count("torchSwitches"), kThreads * kRounds);
  EXPECT_EQ(Count("hostCallCount"), kThreads * kRounds);
  EXPECT_EQ(bridge_.LiveRefs(), 0u);
}

}  // namespace
