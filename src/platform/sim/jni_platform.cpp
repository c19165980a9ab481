#include "platform/sim/jni_platform.h"

#include <stdexcept>
#include <utility>

#include "platform/android/jni_vm.h"
#include "platform/engine/engine.h"
#include "platform/sim/device.h"

namespace sim {

using android::BridgeError;
using android::JavaBridge;
using android::JavaRef;
using android::JniBridge;
using android::StartJavaVm;

namespace {

constexpr const char* kPhoneClass = "com.shocker.phone.Phone";

// One started intent from its field lines ("name\tvalue"; "intent\tNAME" ... "end" nests).
sim::Intent ParseIntent(const std::vector<std::string>& lines, size_t& at) {
  sim::Intent intent;
  while (at < lines.size()) {
    const std::string& line = lines[at++];
    if (line == "end") break;
    const size_t tab = line.find('\t');
    const std::string key = line.substr(0, tab);
    const std::string value = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    if (key == "action") intent.action = value;
    else if (key == "data") intent.data = value;
    else if (key == "type") intent.type = value;
    else if (key == "package") intent.package = value;
    else if (key == "classPackage") intent.classPackage = value;
    else if (key == "class") intent.className = value;
    else if (key == "extra") {
      const size_t second = value.find('\t');
      intent.extras[value.substr(0, second)] = second == std::string::npos ? std::string() : value.substr(second + 1);
    } else if (key == "intent") {
      intent.extras[value] = std::make_shared<const sim::Intent>(ParseIntent(lines, at));
    }
  }
  return intent;
}

}  // namespace

void JniPlatform::Build(Device& device, const std::vector<std::string>& classPath) {
  device_ = &device;
  bridge_ = std::make_unique<JniBridge>(StartJavaVm({classPath, {}}));
  {
    JavaRef phone = bridge_->FindClass(kPhoneClass);
    bridge_->CallStatic(phone, "reset");
  }
  engine_.ProvideService<JavaBridge>(bridge_.get());
  engine_.AddStage(engine::FrameStage::Phone, [this] {
    try {
      // The phone's clock runs with real time: a one-shot vibration ends by itself.
      JavaRef phone = bridge_->FindClass(kPhoneClass);
      bridge_->CallStatic(phone, "advance", static_cast<int64_t>(engine_.time().unscaledDeltaTimeExact() * 1e9));
      phone.Reset();
      Sync();
    } catch (const BridgeError& e) {
      engine_.log().Error(std::string("The JVM's phone could not be read: ") + e.what());
    }
  });
  Sync();
}

void JniPlatform::Sync() {
  JniBridge& b = *bridge_;
  JavaRef phone = b.FindClass(kPhoneClass);
  b.CallStatic(phone, "setStoreApp", device_->storeApp());
  b.CallStatic(phone, "setIntentHandlers", device_->intentHandlers());
  const int32_t fault = device_->torchFault() == sim::TorchFault::NoFlash ? 1 : device_->torchFault() == sim::TorchFault::InUse ? 2 : 0;
  b.CallStatic(phone, "setTorchFault", fault);

  sim::Device::Mirrored record;
  for (const std::string& state : b.CallStatic<std::vector<std::string>>(phone, "torchStates")) {
    const size_t eq = state.rfind('=');
    record.torch[state.substr(0, eq)] = state.substr(eq + 1) == "1";
  }
  record.torchSwitches = b.CallStatic<int32_t>(phone, "torchSwitches");
  record.vibrating = b.CallStatic<bool>(phone, "vibrating");
  if (b.CallStatic<bool>(phone, "hasWaveform")) {
    record.lastWaveform = sim::Waveform{b.CallStatic<std::vector<int64_t>>(phone, "waveformTimings"),
                                        b.CallStatic<int32_t>(phone, "waveformRepeat")};
  }
  record.vibrateCalls = b.CallStatic<int32_t>(phone, "vibrateCalls");
  record.cancelCalls = b.CallStatic<int32_t>(phone, "cancelCalls");

  // What was started or called before stays as it was read; only the news is read.
  record.activities = device_->activities();
  const auto activities = static_cast<size_t>(b.CallStatic<int32_t>(phone, "activityCount"));
  for (size_t i = record.activities.size(); i < activities; ++i) {
    const auto lines = b.CallStatic<std::vector<std::string>>(phone, "activity", static_cast<int32_t>(i));
    size_t at = 0;
    record.activities.push_back(ParseIntent(lines, at));
  }
  record.hostCalls = device_->hostCalls();
  const auto calls = static_cast<size_t>(b.CallStatic<int32_t>(phone, "hostCallCount"));
  for (size_t i = record.hostCalls.size(); i < calls; ++i) {
    const auto parts = b.CallStatic<std::vector<std::string>>(phone, "hostCall", static_cast<int32_t>(i));
    sim::HostCall call{parts.at(0), {}};
    for (size_t k = 1; k < parts.size(); ++k) {
      const std::string& p = parts[k];
      if (p.rfind("b:", 0) == 0) call.args.emplace_back(p == "b:true");
      else call.args.emplace_back(p.substr(2));
    }
    record.hostCalls.push_back(std::move(call));
  }
  phone.Reset();  // not counted among the game's references
  record.liveRefs = b.LiveRefs();
  device_->Mirror(std::move(record));
}

JniPlatform& InstallJniPlatform(engine::Engine& engine, const std::vector<std::string>& classPath) {
  auto* device = engine.FindService<sim::Device>();
  if (!device) throw std::logic_error("the JVM's phone goes on the simulated platform, which is not installed");
  if (engine.FindService<JniPlatform>()) throw std::logic_error("the JVM's phone is installed already");
  JniPlatform& platform = engine.Service<JniPlatform>();
  platform.Build(*device, classPath);
  return platform;
}

}  // namespace sim
