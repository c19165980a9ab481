// Driver commands for the simulated phone and what surrounds it: the device's state and
// faults, the network, and the host activity's calls and messages.

#include <string>

#include "driver/command_support.h"
#include "driver/commands.h"
#include "platform/android/host_messages.h"
#include "platform/android/permissions.h"
#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/sim/device.h"
#if SHOCKER_HAVE_JNI
#include "platform/sim/jni_platform.h"
#endif

namespace driver {

namespace {

// On the JVM's phone the device shows the Java side's record and hands its faults over:
// both are brought up to date before a command reads them and after one sets a fault.
void SyncJavaSide([[maybe_unused]] Driver& d) {
#if SHOCKER_HAVE_JNI
  if (auto* jni = d.engine().FindService<sim::JniPlatform>()) jni->Sync();
#endif
}

sim::Device& DeviceOf(Driver& d) {
  auto* device = d.engine().FindService<sim::Device>();
  if (!device) throw CommandError("this run has no simulated device");
  SyncJavaSide(d);
  return *device;
}

// The platform and the network reachability are set here, not on the device, which is why those
// commands need this service too.
application::SwitchableAppServices& AppOf(Driver& d) {
  auto* app = d.engine().FindService<application::SwitchableAppServices>();
  if (!app) throw CommandError("this run has no switchable app services");
  return *app;
}


// An extra holds either text or another intent, and a nested intent is converted by calling this
// function again, so the output nests as deeply as the intents do. Nested pointers are
// dereferenced unchecked and must not be null.
Json IntentJson(const sim::Intent& intent) {
  Json extras = Json::object();
  for (const auto& [name, value] : intent.extras) {
    if (const std::string* text = std::get_if<std::string>(&value)) {
      extras[name] = *text;
    } else {
      extras[name] = IntentJson(*std::get<std::shared_ptr<const sim::Intent>>(value));
    }
  }
  return Json{{"action", Optional(intent.action)}, {"data", Optional(intent.data)},     {"type", Optional(intent.type)},
              {"package", Optional(intent.package)}, {"class", Optional(intent.className)}, {"extras", extras}};
}

// The app services may be absent: app is then null and the platform is printed as null, while the
// rest of the state still appears.
Json DeviceJson(sim::Device& device, const application::AppServices* app) {
  Json torch = Json::object();
  for (const auto& [id, on] : device.torch()) torch[id] = on;
  // Null until the device has a waveform to report.
  Json waveform = nullptr;
  if (const auto& w = device.lastWaveform()) waveform = Json{{"timings", w->timings}, {"repeat", w->repeat}};
  Json permissions = Json::object();
  for (const auto& [name, state] : device.permissions()) permissions[name] = sim::PermissionStateName(state);
  Json activities = Json::array();
  for (const auto& intent : device.activities()) activities.push_back(IntentJson(intent));
  return Json{{"platform", app ? Json(application::RuntimePlatformName(app->platform())) : Json(nullptr)},
              {"torch", torch},
              {"torchSwitches", device.torchSwitches()},
              {"vibrating", device.vibrating()},
              {"waveform", waveform},
              {"vibrateCalls", device.vibrateCalls()},
              {"cancelCalls", device.cancelCalls()},
              {"permissions", permissions},
              {"permissionDialog", Optional(device.permissionDialog())},
              {"activities", activities},
              {"urls", device.urls()},
              {"bridgeRefsLive", device.LiveRefs()}};
}


// Echoes the arguments as written, so "device store-app yes" prints "store-app yes" under
// "device".
Json Done(const Command& c) { return Json{{"device", c.rest}, {"ok", true}}; }

}  // namespace

void AddDeviceCommands(Driver& d) {
  d.AddCommand("device", [&d](Command& c) {
    sim::Device& device = DeviceOf(d);
    if (c.args.empty()) {
      c.Print(DeviceJson(device, d.engine().FindService<application::AppServices>()));
      return;
    }
    const std::string& verb = c.args[0].text;
    if (verb == "permission") {
      c.ExpectArgs(3, 3);
      Choice(c, 1, "the permission", {"camera"});
      static constexpr sim::PermissionMode kModes[] = {sim::PermissionMode::Granted, sim::PermissionMode::AskGrant,
                                                       sim::PermissionMode::AskDeny, sim::PermissionMode::Ask};
      size_t mode = Choice(c, 2, "the permission mode", {"granted", "ask-grant", "ask-deny", "ask"});
      device.SetPermissionMode(std::string(android::kCameraPermission), kModes[mode]);
    } else if (verb == "answer") {
      c.ExpectArgs(2, 2);
      bool grant = Choice(c, 1, "the answer", {"grant", "deny"}) == 0;
      if (!device.permissionDialog()) throw CommandError("no permission dialog is open");
      device.AnswerPermissionDialog(grant);
    } else if (verb == "torch-fault") {
      c.ExpectArgs(2, 2);
      static constexpr sim::TorchFault kFaults[] = {sim::TorchFault::None, sim::TorchFault::NoFlash, sim::TorchFault::InUse};
      device.SetTorchFault(kFaults[Choice(c, 1, "the torch fault", {"none", "no-flash", "in-use"})]);
    } else if (verb == "store-app") {
      c.ExpectArgs(2, 2);
      device.SetStoreApp(Choice(c, 1, "store-app", {"yes", "no"}) == 0);
    } else if (verb == "handlers") {
      c.ExpectArgs(2, 2);
      device.SetIntentHandlers(Choice(c, 1, "handlers", {"yes", "no"}) == 0);
    } else if (verb == "old-android") {
      c.ExpectArgs(2, 2);
#if SHOCKER_HAVE_JNI
      if (d.engine().FindService<sim::JniPlatform>()) {
        throw CommandError("the JVM's phone has every class it was built with; old-android is the simulated phone's");
      }
#endif
      device.SetOldAndroid(Choice(c, 1, "old-android", {"yes", "no"}) == 0);
    } else if (verb == "return") {
      c.ExpectArgs(1, 3);
      if (c.args.size() == 1) {
        if (!device.ReturnToApp()) throw CommandError("no other app has the screen: nothing to return from");
      } else if (c.args[1].text == "never" && c.args.size() == 2) {
        device.SetReturnAfter(std::nullopt);
      } else if (c.args[1].text == "after" && c.args.size() == 3) {
        const std::string& n = c.args[2].text;
        if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1) {
          throw CommandError("the person is away a whole number of frames, at least 1, not \"" + n + "\"");
        }
        device.SetReturnAfter(std::stoi(n));
      } else {
        throw CommandError("device return takes nothing, after N or never");
      }
    } else if (verb == "platform") {
      c.ExpectArgs(2, 2);
      bool android = Choice(c, 1, "the platform", {"android", "desktop"}) == 0;
      AppOf(d).SetPlatform(android ? application::RuntimePlatform::Android : application::RuntimePlatform::Desktop);
    } else {
      throw CommandError("device takes permission, answer, torch-fault, store-app, handlers, old-android, return or platform, not \"" +
                         verb + "\"");
    }
    SyncJavaSide(d);
    c.Print(Done(c));
  });

  d.AddCommand("net", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    static constexpr application::NetworkReachability kLevels[] = {
        application::NetworkReachability::NotReachable, application::NetworkReachability::ReachableViaCarrierDataNetwork,
        application::NetworkReachability::ReachableViaLocalAreaNetwork};
    AppOf(d).SetReachability(kLevels[Choice(c, 0, "the network", {"none", "carrier", "lan"})]);
    c.Print(Json{{"input", "net " + c.args[0].text}});
  });

  d.AddCommand("host", [&d](Command& c) {
    if (c.args.empty()) {
      Json calls = Json::array();
      for (const sim::HostCall& call : DeviceOf(d).TakeHostCalls()) {
        Json args = Json::array();
        for (const sim::HostArg& a : call.args) {
          if (const bool* b = std::get_if<bool>(&a)) args.push_back(*b);
          else args.push_back(std::get<std::string>(a));
        }
        calls.push_back(Json{{"method", call.method}, {"args", args}});
      }
      c.Print(Json{{"hostCalls", calls}});
      return;
    }
    if (c.args[0].text != "send") throw CommandError("host takes nothing or send OBJECT ENTRY \"TEXT\"");
    c.ExpectArgs(4, 4);
    if (!c.args[3].quoted) throw CommandError("the message text must be double-quoted");
    const std::string& object = c.args[1].text;
    const std::string& entry = c.args[2].text;
    const std::string& text = c.args[3].text;
    d.engine().Service<android::HostMessages>().Send(object, entry, text);
    c.Print(Json{{"host", "send"}, {"object", object}, {"entry", entry}, {"text", text}});
  });
}

}  // namespace driver
