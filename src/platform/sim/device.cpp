#include "platform/sim/device.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "platform/android/host_activity.h"
#include "platform/engine/engine.h"

namespace sim {

using android::BridgeError;
using android::JavaType;
using android::JavaValue;
using android::ObjectHandle;
using android::RefId;

namespace {

constexpr std::string_view kVibrationEffect = "android.os.VibrationEffect";
constexpr std::string_view kIntentClass = "android.content.Intent";
constexpr std::string_view kUriClass = "android.net.Uri";
constexpr std::string_view kSettingsClass = "android.provider.Settings";
constexpr std::string_view kVibratorClass = "android.os.SystemVibrator";
constexpr std::string_view kCameraClass = "android.hardware.camera2.CameraManager";

constexpr std::string_view kActionView = "android.intent.action.VIEW";
constexpr std::string_view kActionSend = "android.intent.action.SEND";
constexpr std::string_view kActionSendTo = "android.intent.action.SENDTO";
constexpr std::string_view kActionChooser = "android.intent.action.CHOOSER";
constexpr std::string_view kActionWifiSettings = "android.settings.WIFI_SETTINGS";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";
constexpr std::string_view kExtraIntent = "android.intent.extra.INTENT";
constexpr std::string_view kExtraTitle = "android.intent.extra.TITLE";

// Every Java exception raised here becomes a BridgeError, so the class name at the front of the
// text is what tells one from another.
[[noreturn]] void Throw(std::string_view exceptionClass, const std::string& message) {
  throw BridgeError(std::string(exceptionClass) + ": " + message);
}

// Throws std::bad_variant_access on any other type. Members may use it without a check because
// Matches has compared the argument types before run is called.
const std::string& TextArg(const JavaValue& v) { return std::get<std::string>(v); }

// Gives the part before the first colon in lower case: "MailTo:x" gives "mailto". Without a colon
// the result is empty, which equals none of the schemes Resolve tests for.
std::string SchemeOf(const std::string& address) {
  size_t colon = address.find(':');
  if (colon == std::string::npos) return {};
  std::string scheme = address.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// The app's own activity, as the host activity: each method returns nothing and takes no
// argument, one text or one boolean.
struct HostMethod {
  const char* name;
  JavaType arg;  // Void: no argument
};
// DefinePlayerClass turns each row into a member that does nothing but record its call, so a
// further method with at most one text or boolean argument needs only a row. Names are compared
// exactly, odd spellings included.
constexpr HostMethod kHostMethods[] = {
    {"ShowBanner", JavaType::Text},    {"HideBanner", JavaType::Text},   {"ShowInterstitial", JavaType::Void},
    {"ShowStartInterstital", JavaType::Void}, {"HaveWW", JavaType::Text}, {"ShowVideo", JavaType::Text},
    {"ShowExitPanel", JavaType::Void}, {"Share", JavaType::Void},        {"MoreGames", JavaType::Void},
    {"Rate", JavaType::Void},          {"openPrivacyPolicy", JavaType::Void}, {"FlurryCall", JavaType::Text},
    {"FlurryCall2", JavaType::Text},   {"SendNotif", JavaType::Text},    {"moveToBack", JavaType::Text},
    {"LevelComplete", JavaType::Text}, {"Vibrate", JavaType::Bool},      {"FlashLight", JavaType::Bool},
};

}  // namespace

const char* PermissionStateName(PermissionState state) {
  switch (state) {
    case PermissionState::NotAsked: return "not-asked";
    case PermissionState::Granted: return "granted";
    case PermissionState::Denied: return "denied";
  }
  return "?";
}

std::string DescribeIntent(const Intent& intent) {
  std::string out = "Intent {";
  if (intent.action) out += " act=" + *intent.action;
  if (intent.data) out += " dat=" + *intent.data;
  if (intent.type) out += " typ=" + *intent.type;
  if (intent.package) out += " pkg=" + *intent.package;
  if (intent.className) out += " cmp=" + intent.classPackage.value_or("") + "/" + *intent.className;
  if (!intent.extras.empty()) out += " (has extras)";
  return out + " }";
}

// ---------------------------------------------------------------- the Java object model

struct Device::Object {
  // The kind tells which of effect, intent and uri is in use; the others keep their defaults.
  // Objects are built as Object{kind, class name}, so kind and javaClass must stay the first two
  // fields.
  enum class Kind { Class, Activity, Vibrator, Camera, Effect, Intent, Uri };
  Kind kind = Kind::Class;
  std::string javaClass;  // the object's class; for a class object, the class it stands for
  Waveform effect;
  sim::Intent intent;
  std::string uri;
};

// An empty objectClass lets an object of any class through.
struct Param {
  JavaType type;
  std::string_view objectClass = {};  // for objects: the class an argument must be (or null)
};

// One entry is one overload. DoInvoke runs the first entry that fits, so entries with the same
// kind and name must differ in params for both to be reachable. For static members and
// constructors, self is the class object.
struct Device::Member {
  std::string name;
  CallKind kind;
  std::vector<Param> params;
  std::function<JavaValue(const std::shared_ptr<Object>& self, const Args& args)> run;
  bool needsWaveforms = false;  // gone on an Android older than waveform effects
  bool host = false;            // a host activity method, which a host build may lack
};

struct Device::ClassDef {
  std::string name;
  bool findable = true;  // reachable by name (the services' own classes are only met as objects)
  std::vector<Member> members;
};

Device::Device(engine::Engine& engine) : engine_(engine) {
  activity_ = std::make_shared<Object>(Object{Object::Kind::Activity, std::string(android::kPlayerClass)});
  vibrator_ = std::make_shared<Object>(Object{Object::Kind::Vibrator, std::string(kVibratorClass)});
  camera_ = std::make_shared<Object>(Object{Object::Kind::Camera, std::string(kCameraClass)});
  // A back camera with a flash unit and a front camera without one.
  torch_ = {{"0", false}, {"1", false}};
  hasFlash_ = {{"0", true}, {"1", false}};
  declaredPermissions_.emplace(android::kCameraPermission);
  permissionModes_[std::string(android::kCameraPermission)] = PermissionMode::AskGrant;
  permissionStates_[std::string(android::kCameraPermission)] = PermissionState::NotAsked;
  DefineClasses();
  std::weak_ptr<Away> away = away_;
  engine_.OnAppNotice([away](bool focus, bool value) {
    if (auto a = away.lock(); a && focus && value) a->away = false;
  });
}

// Defaulted here because destroying the class table needs the complete ClassDef and Member types,
// which are defined above.
Device::~Device() = default;

void Device::LeaveApp() {
  if (away_->away) return;  // from one app to another: the game is out of focus already
  away_->away = true;
  away_->since = engine_.frameCount();
  engine_.SetFocus(false);
}

bool Device::ReturnToApp() {
  if (!away_->away) return false;
  away_->away = false;
  engine_.SetFocus(true);
  return true;
}

void Device::SetReturnAfter(std::optional<int> frames) {
  if (frames && *frames < 1) throw std::invalid_argument("the person is away for at least 1 frame");
  returnAfter_ = frames;
}

void Device::Tick() {
  if (away_->away && returnAfter_ && engine_.frameCount() >= away_->since + static_cast<uint64_t>(*returnAfter_)) ReturnToApp();
}

// Defining a name again gives the same entry with its members kept. The key is copied from name
// before name is moved from, so these lines must keep their order.
Device::ClassDef& Device::Define(std::string name, bool findable) {
  ClassDef& def = classes_[name];
  def.name = std::move(name);
  def.findable = findable;
  return def;
}

// The members' functions capture this, so they act on the Device that built them; a copied or
// moved Device would carry members that still reach into the old one.
void Device::DefineClasses() {
  DefinePlayerClass();
  DefineVibrationClasses();
  DefineCameraClass();
  DefineIntentClasses();
}

namespace {

JavaValue None() { return JavaValue(); }
// The string alternative is named outright because std::string's constructor from a string_view is
// explicit, so the variant would not choose it by itself.
JavaValue Text(std::string_view s) { return JavaValue(std::in_place_type<std::string>, s); }

}  // namespace

// The engine's player class and the running activity.
void Device::DefinePlayerClass() {
  using K = CallKind;
  // One table serves both the class object and the running activity: currentActivity is read
  // through the class, and the methods are called on the activity it hands out. DoInvoke keeps the
  // two apart by the kind of call.
  ClassDef& player = Define(std::string(android::kPlayerClass), true);
  player.members.push_back({"currentActivity", K::StaticField, {}, [this](const std::shared_ptr<Object>&, const Args&) { return Hand(activity_); }});
  player.members.push_back({"getSystemService", K::Method, {{JavaType::Text}}, [this](const std::shared_ptr<Object>&, const Args& a) {
                              const std::string& service = TextArg(a[0]);
                              if (service == "vibrator") return Hand(vibrator_);
                              if (service == "camera") return Hand(camera_);
                              return JavaValue(ObjectHandle{});  // Android answers null for an unknown service
                            }});
  player.members.push_back({"startActivity", K::Method, {{JavaType::Object, kIntentClass}}, [this](const std::shared_ptr<Object>&, const Args& a) {
                              Object* intent = ObjectArg(a[0]);
                              // Matches accepts a null reference for any object parameter, so each
                              // member that needs a real object has to test for null itself.
                              if (!intent) Throw("java.lang.NullPointerException", "startActivity with a null intent");
                              StartActivity(intent->intent);
                              return None();
                            }});
  for (const HostMethod& m : kHostMethods) {
    Member member{m.name, K::Method, {}, nullptr};
    if (m.arg != JavaType::Void) member.params.push_back({m.arg});
    member.run = [this, name = std::string(m.name)](const std::shared_ptr<Object>&, const Args& a) {
      HostCall call{name, {}};
      // The arguments already fit the row's one parameter or its lack of any, so a value that is
      // not a boolean here must be text.
      for (const JavaValue& v : a) {
        if (const bool* b = std::get_if<bool>(&v)) call.args.emplace_back(*b);
        else call.args.emplace_back(TextArg(v));
      }
      hostCalls_.push_back(std::move(call));
      return JavaValue();
    };
    // Marks the method as one that removedHostMethods_ can hide; a hidden method fails with
    // NoSuchMethodError, just like an unknown one.
    member.host = true;
    player.members.push_back(std::move(member));
  }
}

void Device::DefineVibrationClasses() {
  using K = CallKind;
  ClassDef& effect = Define(std::string(kVibrationEffect), true);
  Member create{"createWaveform", K::StaticMethod, {{JavaType::LongArray}, {JavaType::Int}}, [this](const std::shared_ptr<Object>&, const Args& a) {
                  auto object = std::make_shared<Object>(Object{Object::Kind::Effect, std::string(kVibrationEffect)});
                  // CreateWaveform throws on bad timings before Hand is reached, so a refused
                  // waveform leaves no reference behind to be released.
                  object->effect = CreateWaveform(std::get<std::vector<int64_t>>(a[0]), std::get<int32_t>(a[1]));
                  return Hand(object);
                }};
  create.needsWaveforms = true;
  effect.members.push_back(std::move(create));

  // Not findable by name: the vibrator is met only as the object that getSystemService("vibrator")
  // returns, and DoInvoke then finds this table through the object's javaClass.
  ClassDef& vibrator = Define(std::string(kVibratorClass), false);
  Member vibrate{"vibrate", K::Method, {{JavaType::Object, kVibrationEffect}}, [this](const std::shared_ptr<Object>&, const Args& a) {
                   Object* e = ObjectArg(a[0]);
                   if (!e) Throw("java.lang.NullPointerException", "vibrate with a null effect");
                   Vibrate(e->effect);
                   return None();
                 }};
  vibrate.needsWaveforms = true;
  vibrator.members.push_back(std::move(vibrate));
  vibrator.members.push_back({"cancel", K::Method, {}, [this](const std::shared_ptr<Object>&, const Args&) {
                                // Counted even when nothing is vibrating. lastWaveform_ is kept,
                                // so the last effect can still be read after a cancel; clearing
                                // vibrating_ is what ends it.
                                ++cancelCalls_;
                                vibrating_ = false;
                                oneShotLeft_ = 0;
                                return None();
                              }});
}

void Device::DefineCameraClass() {
  using K = CallKind;
  ClassDef& camera = Define(std::string(kCameraClass), false);
  camera.members.push_back({"getCameraIdList", K::Method, {}, [this](const std::shared_ptr<Object>&, const Args&) {
                              std::vector<std::string> ids;
                              // The ids come in the order of torch_, and the NoFlash fault in
                              // SetTorchMode strikes the first camera of that same order.
                              for (const auto& [id, on] : torch_) ids.push_back(id);
                              return JavaValue(std::in_place_type<std::vector<std::string>>, std::move(ids));
                            }});
  camera.members.push_back({"setTorchMode", K::Method, {{JavaType::Text}, {JavaType::Bool}}, [this](const std::shared_ptr<Object>&, const Args& a) {
                              SetTorchMode(TextArg(a[0]), std::get<bool>(a[1]));
                              return None();
                            }});
}

// Intents, and the addresses and settings screens they carry. Every setter changes the
// intent and gives the same intent back.
void Device::DefineIntentClasses() {
  using K = CallKind;
  ClassDef& intent = Define(std::string(kIntentClass), true);
  intent.members.push_back({"ACTION_VIEW", K::StaticField, {}, [](const std::shared_ptr<Object>&, const Args&) { return Text(kActionView); }});
  intent.members.push_back({"ACTION_SEND", K::StaticField, {}, [](const std::shared_ptr<Object>&, const Args&) { return Text(kActionSend); }});
  intent.members.push_back({"EXTRA_TEXT", K::StaticField, {}, [](const std::shared_ptr<Object>&, const Args&) { return Text(kExtraText); }});
  intent.members.push_back({"<init>", K::Constructor, {}, [this](const std::shared_ptr<Object>&, const Args&) { return Hand(NewIntent()); }});
  // Shares its name with the constructor above; the number of arguments decides which of the two
  // Matches lets through.
  intent.members.push_back({"<init>", K::Constructor, {{JavaType::Text}}, [this](const std::shared_ptr<Object>&, const Args& a) {
                              auto object = NewIntent();
                              object->intent.action = TextArg(a[0]);
                              return Hand(object);
                            }});
  intent.members.push_back({"createChooser", K::StaticMethod, {{JavaType::Object, kIntentClass}, {JavaType::Text}},
                            [this](const std::shared_ptr<Object>&, const Args& a) {
                              Object* target = ObjectArg(a[0]);
                              if (!target) Throw("java.lang.NullPointerException", "createChooser with a null intent");
                              auto chooser = NewIntent();
                              chooser->intent.action = std::string(kActionChooser);
                              // The chooser keeps its own copy of the target, so changes made to
                              // the target intent afterwards do not reach it.
                              chooser->intent.extras[std::string(kExtraIntent)] = std::make_shared<const Intent>(target->intent);
                              chooser->intent.extras[std::string(kExtraTitle)] = TextArg(a[1]);
                              return Hand(chooser);
                            }});
  // Java's "return this": a new reference to the same intent.
  auto same = [this](const std::shared_ptr<Object>& self) { return Hand(self); };
  intent.members.push_back({"setData", K::Method, {{JavaType::Object, kUriClass}}, [this, same](const std::shared_ptr<Object>& self, const Args& a) {
                              Object* uri = ObjectArg(a[0]);
                              self->intent.data = uri ? std::optional<std::string>(uri->uri) : std::nullopt;
                              self->intent.type.reset();  // as on Android: data and type are set together or cleared
                              return same(self);
                            }});
  intent.members.push_back({"setAction", K::Method, {{JavaType::Text}}, [same](const std::shared_ptr<Object>& self, const Args& a) {
                              self->intent.action = TextArg(a[0]);
                              return same(self);
                            }});
  intent.members.push_back({"setType", K::Method, {{JavaType::Text}}, [same](const std::shared_ptr<Object>& self, const Args& a) {
                              self->intent.type = TextArg(a[0]);
                              // The counterpart of the reset in setData: whichever setter is
                              // called last wins. With setType("text/plain") followed by setData,
                              // only the data is left, and Resolve then no longer accepts a SEND
                              // intent.
                              self->intent.data.reset();
                              return same(self);
                            }});
  intent.members.push_back({"putExtra", K::Method, {{JavaType::Text}, {JavaType::Text}}, [same](const std::shared_ptr<Object>& self, const Args& a) {
                              self->intent.extras[TextArg(a[0])] = TextArg(a[1]);
                              return same(self);
                            }});
  intent.members.push_back({"setPackage", K::Method, {{JavaType::Text}}, [same](const std::shared_ptr<Object>& self, const Args& a) {
                              self->intent.package = TextArg(a[0]);
                              return same(self);
                            }});
  // Kept apart from the package of setPackage: Resolve reads the two separately, and an intent may
  // carry both.
  intent.members.push_back({"setClassName", K::Method, {{JavaType::Text}, {JavaType::Text}}, [same](const std::shared_ptr<Object>& self, const Args& a) {
                              self->intent.classPackage = TextArg(a[0]);
                              self->intent.className = TextArg(a[1]);
                              return same(self);
                            }});

  ClassDef& uri = Define(std::string(kUriClass), true);
  uri.members.push_back({"parse", K::StaticMethod, {{JavaType::Text}}, [this](const std::shared_ptr<Object>&, const Args& a) {
                           auto object = std::make_shared<Object>(Object{Object::Kind::Uri, std::string(kUriClass)});
                           // The text is stored as given, with no check of its form; its scheme is
                           // looked at only when an intent carrying it is resolved.
                           object->uri = TextArg(a[0]);
                           return Hand(object);
                         }});

  ClassDef& settings = Define(std::string(kSettingsClass), true);
  settings.members.push_back(
      {"ACTION_WIFI_SETTINGS", K::StaticField, {}, [](const std::shared_ptr<Object>&, const Args&) { return Text(kActionWifiSettings); }});
}

// ---------------------------------------------------------------- bridge backend

JavaValue Device::Hand(const std::shared_ptr<Object>& object) {
  if (!object) return ObjectHandle{};
  RefId id = nextRef_++;
  refs_.emplace(id, object);
  return ObjectHandle{id};
}

Device::Object* Device::Deref(RefId id) const {
  auto it = refs_.find(id);
  if (it == refs_.end()) throw BridgeError("a reference that was already given back was used");
  return it->second.get();
}

// The pointer is borrowed from refs_; hold a shared_ptr instead if the object must outlive its
// reference.
Device::Object* Device::ObjectArg(const JavaValue& arg) const {
  const auto& handle = std::get<ObjectHandle>(arg);
  return handle.id ? Deref(handle.id) : nullptr;
}

RefId Device::DoFindClass(std::string_view className) {
  auto it = classes_.find(className);
  // A class that exists but is not findable fails exactly like an unknown one. The end() test must
  // come first, since the next one reads through the iterator.
  bool missing = it == classes_.end() || !it->second.findable || (oldAndroid_ && className == kVibrationEffect);
  if (missing) Throw("java.lang.ClassNotFoundException", std::string(className));
  auto object = std::make_shared<Object>(Object{Object::Kind::Class, std::string(className)});
  return std::get<ObjectHandle>(Hand(object)).id;
}

void Device::DoRelease(RefId id) noexcept {
  // Being noexcept, it cannot report an unknown id by throwing, so a reference released twice is
  // counted instead.
  if (refs_.erase(id) == 0) ++badReleases_;
}

bool Device::Available(const Member& m) const {
  if (m.needsWaveforms && oldAndroid_) return false;
  if (m.host && removedHostMethods_.count(m.name)) return false;
  return true;
}

// Types must be equal, with no widening as in Java, so an int does not fit a long parameter.
// Object classes are compared by name without inheritance. A class object is turned down although
// its javaClass is the same name: the reference to the Intent class is not an Intent. An argument
// that was already released throws from ObjectArg instead of failing to match.
bool Device::Matches(const Member& m, const Args& args) const {
  if (m.params.size() != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (android::TypeOf(args[i]) != m.params[i].type) return false;
    if (m.params[i].type == JavaType::Object && !m.params[i].objectClass.empty()) {
      const Object* o = ObjectArg(args[i]);
      if (o && (o->kind == Object::Kind::Class || o->javaClass != m.params[i].objectClass)) return false;
    }
  }
  return true;
}

JavaValue Device::DoInvoke(CallKind kind, RefId target, std::string_view name, const Args& args) {
  // Counted before anything is checked, so method calls that end in an exception are included.
  if (kind == CallKind::Method) ++methodCalls_;
  auto found = refs_.find(target);
  if (found == refs_.end()) throw BridgeError("a reference that was already given back was used");
  const std::shared_ptr<Object> self = found->second;  // kept alive for the call, whatever it releases
  const bool onClass = kind != CallKind::Method;
  if (onClass && self->kind != Object::Kind::Class) {
    throw BridgeError("static member " + std::string(name) + " reached through an object of " + self->javaClass);
  }
  const std::string& className = self->javaClass;
  auto def = classes_.find(className);
  const char* what = kind == CallKind::StaticField ? "static field" : kind == CallKind::StaticMethod ? "static method"
                     : kind == CallKind::Constructor                ? "constructor"
                                                                    : "method";
  // Methods of a class object itself (the java.lang.Class ones) are not part of this phone.
  if (def != classes_.end() && !(kind == CallKind::Method && self->kind == Object::Kind::Class)) {
    for (const Member& m : def->second.members) {
      if (m.kind == kind && m.name == name && Available(m) && Matches(m, args)) return m.run(self, args);
    }
  }
  const bool field = kind == CallKind::StaticField;
  // Wrong arguments, a removed host method and a name that never existed all end here, as a JNI
  // lookup by name and signature would; only the text shows what was asked for.
  Throw(field ? "java.lang.NoSuchFieldError" : "java.lang.NoSuchMethodError",
        std::string("no ") + what + " " + std::string(name) + (field ? "" : android::DescribeArgs(args)) + " in " + className);
}

// ---------------------------------------------------------------- the phone's services

std::shared_ptr<Device::Object> Device::NewIntent() {
  return std::make_shared<Object>(Object{Object::Kind::Intent, std::string(kIntentClass)});
}

// Returns when some app on the phone would take the intent and throws otherwise. It changes
// nothing, so callers run it before they record anything.
void Device::Resolve(const Intent& intent) const {
  // The code below counts on this never returning: each call ends Resolve by the exception from
  // Throw.
  auto notFound = [&intent] { Throw("android.content.ActivityNotFoundException", "No Activity found to handle " + DescribeIntent(intent)); };
  if (!intentHandlers_) notFound();
  const std::string scheme = intent.data ? SchemeOf(*intent.data) : std::string();
  // Any one sign is enough: the package, the class's package or a market address. An unset
  // optional equals no name, so a plain web address falls through to the checks below.
  const bool forStore = intent.package == kStorePackage || intent.classPackage == kStorePackage || scheme == "market";
  if (forStore) {
    if (!storeApp_) notFound();
    // Once the store is meant, every name given must agree with it. A market address with no names
    // passes, but the same address with another package, or with a class other than the store's
    // main activity, is refused.
    if (intent.package && *intent.package != kStorePackage) notFound();
    if (intent.className && (intent.classPackage != kStorePackage || *intent.className != kStoreMainActivity)) notFound();
    return;
  }
  // Only the store app can be named; every other app the phone has is found by what it views.
  if (intent.package || intent.className) notFound();
  const std::string action = intent.action.value_or("");
  if (action == kActionChooser) {
    // Only the presence of the wrapped intent is checked; whether an app would take that intent is
    // not asked.
    if (!intent.extras.count(std::string(kExtraIntent))) notFound();
    return;
  }
  if (action == kActionView && (scheme == "http" || scheme == "https" || scheme == "mailto")) return;  // browser, mail
  if (action == kActionSendTo && scheme == "mailto") return;
  if (action == kActionSend && intent.type) return;  // the share targets
  if (action == kActionWifiSettings) return;
  notFound();
}

void Device::StartActivity(const Intent& intent) {
  Resolve(intent);
  activities_.push_back(intent);
  LeaveApp();
}

void Device::OpenUrl(const std::string& url, bool onPhone) {
  if (onPhone) {
    Intent view;
    view.action = std::string(kActionView);
    view.data = url;
    Resolve(view);
  }
  urls_.push_back(url);
  LeaveApp();
}

void Device::SetTorchMode(const std::string& cameraId, bool on) {
  auto it = torch_.find(cameraId);
  if (it == torch_.end()) Throw("java.lang.IllegalArgumentException", "No camera with id \"" + cameraId + "\"");
  // NoFlash takes the flash from the first camera only. So "0" fails under that fault, while "1"
  // fails in every case because it has no flash unit.
  bool flash = hasFlash_.at(cameraId) && !(torchFault_ == TorchFault::NoFlash && cameraId == torch_.begin()->first);
  if (!flash) Throw("java.lang.IllegalArgumentException", "Camera \"" + cameraId + "\" does not have a flash unit");
  if (torchFault_ == TorchFault::InUse) {
    Throw("android.hardware.camera2.CameraAccessException",
          "CAMERA_IN_USE (4): setTorchMode: Torch for camera \"" + cameraId + "\" is not available due to an existing camera user");
  }
  // Reached only after all checks, so a failed call leaves the torch as it was. Setting the state
  // it already has still counts as a switch.
  it->second = on;
  ++torchSwitches_;
}

// Timings are milliseconds; repeat is the index to loop from, or -1 to play once. With {0, 100,
// 50}, repeat may be -1 to 2, and 3 throws. An empty list has no non-zero timing, so it is refused
// before repeat is looked at.
Waveform Device::CreateWaveform(const std::vector<int64_t>& timings, int32_t repeat) const {
  bool anyNonZero = false;
  for (int64_t t : timings) {
    if (t < 0) Throw("java.lang.IllegalArgumentException", "timings must all be >= 0");
    anyNonZero = anyNonZero || t > 0;
  }
  if (!anyNonZero) Throw("java.lang.IllegalArgumentException", "at least one timing must be non-zero");
  // The size is cast to a signed type because comparing -1 with an unsigned size would turn it
  // into a huge number and refuse it.
  if (repeat < -1 || repeat >= static_cast<int32_t>(timings.size())) {
    Throw("java.lang.IllegalArgumentException", "repeat index must be within the bounds of the timings array (timings.length=" +
                                                    std::to_string(timings.size()) + ", index=" + std::to_string(repeat) + ")");
  }
  return Waveform{timings, repeat};
}

void Device::Vibrate(const Waveform& effect) {
  ++vibrateCalls_;
  lastWaveform_ = effect;
  vibrating_ = true;
  // Pauses count as well as pulses: {0, 200, 100, 300} lasts 600 ms, so 0.6 seconds. The int64_t
  // start value keeps the sum in 64 bits. A repeating effect has no end, so its time left is
  // unused.
  oneShotLeft_ = effect.repeat < 0 ? std::accumulate(effect.timings.begin(), effect.timings.end(), int64_t{0}) / 1000.0 : 0;
}

void Device::Advance(double seconds) {
  // A repeating effect goes on until cancel or another effect replaces it. For a one-shot of 0.6
  // seconds, steps of 0.25 leave 0.35, then 0.10, and the third step ends it.
  if (!vibrating_ || !lastWaveform_ || lastWaveform_->repeat >= 0) return;
  oneShotLeft_ -= seconds;
  if (oneShotLeft_ <= 0) {
    vibrating_ = false;
    oneShotLeft_ = 0;
  }
}

void Device::Mirror(Mirrored record) {
  torch_ = std::move(record.torch);
  torchSwitches_ = record.torchSwitches;
  vibrating_ = record.vibrating;
  oneShotLeft_ = 0;
  lastWaveform_ = std::move(record.lastWaveform);
  vibrateCalls_ = record.vibrateCalls;
  cancelCalls_ = record.cancelCalls;
  activities_ = std::move(record.activities);
  hostCalls_ = std::move(record.hostCalls);
  hostCallsTaken_ = std::min(hostCallsTaken_, hostCalls_.size());
  mirroredRefs_ = record.liveRefs;
}

// hostCalls_ keeps every call, and hostCallsTaken_ marks how far earlier takes have read. With
// three calls and two taken, this returns the third and moves the mark to 3; calling again at once
// gives an empty list.
std::vector<HostCall> Device::TakeHostCalls() {
  std::vector<HostCall> out(hostCalls_.begin() + static_cast<std::ptrdiff_t>(hostCallsTaken_), hostCalls_.end());
  hostCallsTaken_ = hostCalls_.size();
  return out;
}

// ---------------------------------------------------------------- permissions

std::optional<std::string> Device::permissionDialog() const {
  if (!dialog_) return std::nullopt;
  return dialog_->permission;
}

void Device::SetPermissionMode(const std::string& permission, PermissionMode mode) {
  if (!declaredPermissions_.count(permission)) throw std::invalid_argument("the app does not declare " + permission);
  permissionModes_[permission] = mode;
  // Setting a mode also resets the state, so a permission granted or denied earlier becomes
  // NotAsked under any mode but Granted.
  permissionStates_[permission] = mode == PermissionMode::Granted ? PermissionState::Granted : PermissionState::NotAsked;
}

bool Device::HasUserAuthorizedPermission(const std::string& permission) {
  auto it = permissionStates_.find(permission);
  return it != permissionStates_.end() && it->second == PermissionState::Granted;
}

void Device::RequestUserPermission(const std::string& permission, android::PermissionCallbacks callbacks) {
  // Answers that need no dialog are posted too, so a handler never runs inside
  // RequestUserPermission and the caller can finish its own work first. A missing handler posts
  // nothing.
  auto answerLater = [this, permission](std::function<void(const std::string&)> handler) {
    if (handler) engine_.mainThread().Post([handler = std::move(handler), permission] { handler(permission); });
  };
  if (HasUserAuthorizedPermission(permission)) return answerLater(std::move(callbacks.granted));
  // Undeclared permissions are refused without asking; so is a second request while one is open.
  if (!declaredPermissions_.count(permission) || dialog_) return answerLater(std::move(callbacks.denied));

  // The serial ties the posted answer below to this one dialog. Moving the callbacks in leaves
  // none in the parameter.
  dialog_ = Dialog{++dialogSerial_, permission, std::move(callbacks)};
  engine_.SetFocus(false);  // the system dialog covers the app
  // In the two asking modes the answer is posted right away; in any other the dialog stays open
  // until AnswerPermissionDialog is called.
  const PermissionMode mode = permissionModes_[permission];
  if (mode == PermissionMode::AskGrant || mode == PermissionMode::AskDeny) {
    // The person answers before the next frame; the handler runs in that same step.
    engine_.mainThread().Post([this, serial = dialogSerial_, grant = mode == PermissionMode::AskGrant] {
      // If dialog 1 was answered by hand and dialog 2 opened before this job ran, serial 1 no
      // longer matches and the new dialog is left alone.
      if (!dialog_ || dialog_->serial != serial) return;  // answered by other means meanwhile
      if (auto handler = CloseDialog(grant)) handler();
    });
  }
}

void Device::AnswerPermissionDialog(bool grant) {
  if (!dialog_) throw std::logic_error("no permission dialog is open");
  // The state and the focus change at once, while the handler waits for the main-thread queue.
  if (auto handler = CloseDialog(grant)) engine_.mainThread().Post(std::move(handler));
}

// Needs an open dialog, which both callers check. It settles the state and returns the handler to
// run, bound to the permission's name, or an empty function when the app gave none; the caller
// decides when it runs.
std::function<void()> Device::CloseDialog(bool grant) {
  Dialog dialog = std::move(*dialog_);
  // Cleared before the handler can run, so a handler that asks for another permission is not
  // refused because of this dialog.
  dialog_.reset();
  permissionStates_[dialog.permission] = grant ? PermissionState::Granted : PermissionState::Denied;
  // A grant sticks by changing the mode too; a denial leaves the mode alone, so the next request
  // opens a dialog again.
  if (grant) permissionModes_[dialog.permission] = PermissionMode::Granted;
  engine_.SetFocus(true);
  auto handler = grant ? std::move(dialog.callbacks.granted) : std::move(dialog.callbacks.denied);
  if (!handler) return nullptr;
  return [handler = std::move(handler), permission = dialog.permission] { handler(permission); };
}

}  // namespace sim
