#pragma once
// The simulated Android phone: the Java classes the game reaches over the bridge, the runtime
// permissions, and what a test or a person wants to see of the phone afterwards.
//
// Java side, exactly what the game uses:
//   com.shocker.engine.PlayerActivity   static currentActivity; on the activity:
//                                       getSystemService(String), startActivity(Intent) and
//                                       the host activity's methods (recorded as host calls)
//   android.os.VibrationEffect          static createWaveform(long[], int)
//   the vibrator service                vibrate(VibrationEffect), cancel()
//   the camera service                  getCameraIdList(), setTorchMode(String, boolean)
//   android.content.Intent              Intent(), Intent(String); static ACTION_VIEW,
//                                       ACTION_SEND, EXTRA_TEXT, createChooser(Intent, String);
//                                       setData, setAction, setType, putExtra, setPackage,
//                                       setClassName (each gives the same intent back)
//   android.net.Uri                     static parse(String)
//   android.provider.Settings           static ACTION_WIFI_SETTINGS
//
// It behaves like a phone where that matters to the caller: setData clears the type and
// setType the data; an intent starts only when an app on the phone takes it; a started
// activity or an opened address takes the app's focus until the person comes back; a
// permission dialog takes the app's focus until it is answered; answers to a permission
// request arrive on the main thread at the start of a frame. Failures are the phone's: the Java exception's
// class and message in a BridgeError.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/android/java_bridge.h"
#include "platform/android/permissions.h"

namespace engine {
class Engine;
}

namespace sim {

inline constexpr std::string_view kStorePackage = "com.android.vending";
inline constexpr std::string_view kStoreMainActivity = "com.google.android.finsky.activities.MainActivity";

struct Waveform {
  std::vector<int64_t> timings;  // milliseconds, off and on in turn, starting with off
  int32_t repeat = -1;           // index to repeat from; -1 plays once
};

struct Intent;
using IntentExtra = std::variant<std::string, std::shared_ptr<const Intent>>;

struct Intent {
  std::optional<std::string> action;
  std::optional<std::string> data;
  std::optional<std::string> type;
  std::optional<std::string> package;
  std::optional<std::string> className;  // set together with its package by setClassName
  std::optional<std::string> classPackage;
  std::map<std::string, IntentExtra> extras;  // a chooser holds its target under EXTRA_INTENT
};
// Android's short form: "Intent { act=... dat=... typ=... pkg=... cmp=... (has extras) }".
std::string DescribeIntent(const Intent& intent);

using HostArg = std::variant<std::string, bool>;
struct HostCall {
  std::string method;
  std::vector<HostArg> args;
  bool operator==(const HostCall&) const = default;
};

enum class TorchFault { None, NoFlash, InUse };
enum class PermissionMode { Granted, AskGrant, AskDeny, Ask };
enum class PermissionState { NotAsked, Granted, Denied };
const char* PermissionStateName(PermissionState state);  // "not-asked", "granted", "denied"

class Device : public android::JavaBridge, public android::Permissions {
 public:
  explicit Device(engine::Engine& engine);
  ~Device() override;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // ---- what there is to see
  const std::map<std::string, bool>& torch() const { return torch_; }  // per camera id
  int torchSwitches() const { return torchSwitches_; }                 // setTorchMode calls that worked
  bool vibrating() const { return vibrating_; }
  const std::optional<Waveform>& lastWaveform() const { return lastWaveform_; }
  int vibrateCalls() const { return vibrateCalls_; }
  int cancelCalls() const { return cancelCalls_; }
  const std::map<std::string, PermissionState>& permissions() const { return permissionStates_; }
  std::optional<std::string> permissionDialog() const;  // the permission it asks for, while open
  const std::vector<Intent>& activities() const { return activities_; }  // started, as they were then
  const std::vector<std::string>& urls() const { return urls_; }          // opened addresses
  size_t LiveRefs() const override { return mirroredRefs_ ? *mirroredRefs_ : refs_.size(); }
  size_t badReleases() const { return badReleases_; }  // references given back twice or never handed out
  uint64_t methodCalls() const { return methodCalls_; }  // method calls on objects over the bridge
  const std::vector<HostCall>& hostCalls() const { return hostCalls_; }
  std::vector<HostCall> TakeHostCalls();  // the host calls since the previous take

  // ---- another backend's phone shown through this one (the JVM's, on `--platform jni`):
  // what there is to see comes from its record from then on; the faults set here are for it
  // to read, and the permissions stay this device's.
  struct Mirrored {
    std::map<std::string, bool> torch;
    int torchSwitches = 0;
    bool vibrating = false;
    std::optional<Waveform> lastWaveform;
    int vibrateCalls = 0;
    int cancelCalls = 0;
    std::vector<Intent> activities;  // every one so far, in order
    std::vector<HostCall> hostCalls;  // every one so far, in order
    size_t liveRefs = 0;
  };
  void Mirror(Mirrored record);
  TorchFault torchFault() const { return torchFault_; }
  bool storeApp() const { return storeApp_; }
  bool intentHandlers() const { return intentHandlers_; }

  // ---- how it fails
  void SetTorchFault(TorchFault fault) { torchFault_ = fault; }
  void SetStoreApp(bool installed) { storeApp_ = installed; }
  // False: no app on the phone takes any intent (a chooser included).
  void SetIntentHandlers(bool present) { intentHandlers_ = present; }
  // An Android older than waveform effects: no android.os.VibrationEffect, no vibrate(effect).
  void SetOldAndroid(bool old) { oldAndroid_ = old; }
  // A host activity built without this method.
  void RemoveHostMethod(std::string_view method) { removedHostMethods_.emplace(method); }
  void SetPermissionMode(const std::string& permission, PermissionMode mode);
  // Answers the open permission dialog; the handler runs at the start of the next frame.
  // Throws std::logic_error when no dialog is open.
  void AnswerPermissionDialog(bool grant);

  // ---- the person outside the app
  // Another app has the screen (a started activity, an opened address, the page an ad's click
  // opened): the app loses its focus at the start of the next frame and has it back when the
  // person returns. A focus gain from elsewhere (a script's) also counts as the return.
  void LeaveApp();
  // The person comes back now: the focus gain arrives at the start of the next frame. False
  // when nothing outside the app has the screen.
  bool ReturnToApp();
  // From now on the person comes back by themselves after `frames` frames away (at least 1);
  // none: only ReturnToApp or a focus gain brings them back.
  void SetReturnAfter(std::optional<int> frames);
  bool away() const { return away_->away; }
  // The start of each frame.
  void Tick();

  // ---- the phone's side of the app services
  // Opens an address. On the phone (`onPhone`) it must find an app that views it, as an
  // ACTION_VIEW intent would, or it fails; elsewhere any address opens. Recorded when opened.
  void OpenUrl(const std::string& url, bool onPhone);
  // The phone's clock: a waveform that does not repeat stops when it has played.
  void Advance(double seconds);

  // ---- android::Permissions
  bool HasUserAuthorizedPermission(const std::string& permission) override;
  void RequestUserPermission(const std::string& permission, android::PermissionCallbacks callbacks) override;

 protected:
  android::RefId DoFindClass(std::string_view className) override;
  android::JavaValue DoInvoke(CallKind kind, android::RefId target, std::string_view name,
                              const std::vector<android::JavaValue>& args) override;
  void DoRelease(android::RefId id) noexcept override;

 private:
  struct Object;
  struct Member;
  struct ClassDef;
  using Args = std::vector<android::JavaValue>;

  void DefineClasses();
  void DefinePlayerClass();
  void DefineVibrationClasses();
  void DefineCameraClass();
  void DefineIntentClasses();
  ClassDef& Define(std::string name, bool findable);
  android::JavaValue Hand(const std::shared_ptr<Object>& object);  // a new reference to it
  Object* Deref(android::RefId id) const;
  Object* ObjectArg(const android::JavaValue& arg) const;  // null for a null object
  bool Matches(const Member& m, const Args& args) const;
  bool Available(const Member& m) const;

  std::shared_ptr<Object> NewIntent();
  void StartActivity(const Intent& intent);
  void Resolve(const Intent& intent) const;  // throws ActivityNotFoundException
  void SetTorchMode(const std::string& cameraId, bool on);
  void Vibrate(const Waveform& effect);
  Waveform CreateWaveform(const std::vector<int64_t>& timings, int32_t repeat) const;

  struct Dialog {
    uint64_t serial = 0;
    std::string permission;
    android::PermissionCallbacks callbacks;
  };
  std::function<void()> CloseDialog(bool grant);  // the answer's handler, to run on the main thread

  engine::Engine& engine_;
  std::map<std::string, ClassDef, std::less<>> classes_;
  std::unordered_map<android::RefId, std::shared_ptr<Object>> refs_;
  android::RefId nextRef_ = 1;
  size_t badReleases_ = 0;
  uint64_t methodCalls_ = 0;
  std::shared_ptr<Object> activity_, vibrator_, camera_;

  std::map<std::string, bool> torch_;
  std::map<std::string, bool> hasFlash_;
  int torchSwitches_ = 0;
  bool vibrating_ = false;
  double oneShotLeft_ = 0;  // seconds a non-repeating waveform still plays
  std::optional<Waveform> lastWaveform_;
  int vibrateCalls_ = 0;
  int cancelCalls_ = 0;

  std::set<std::string, std::less<>> declaredPermissions_;
  std::map<std::string, PermissionMode> permissionModes_;
  std::map<std::string, PermissionState> permissionStates_;
  std::optional<Dialog> dialog_;
  uint64_t dialogSerial_ = 0;

  struct Away {
    bool away = false;
    uint64_t since = 0;  // the frame the person left in
  };
  std::shared_ptr<Away> away_ = std::make_shared<Away>();  // shared with the engine's focus listener
  std::optional<int> returnAfter_;

  std::vector<Intent> activities_;
  std::vector<std::string> urls_;
  std::vector<HostCall> hostCalls_;
  size_t hostCallsTaken_ = 0;

  TorchFault torchFault_ = TorchFault::None;
  bool storeApp_ = true;
  bool intentHandlers_ = true;
  bool oldAndroid_ = false;
  std::set<std::string, std::less<>> removedHostMethods_;
  std::optional<size_t> mirroredRefs_;
};

}  // namespace sim
