#include "shocker/flash_manager.h"

#include <utility>
#include <vector>

#include "flags/flags.h"
#include "platform/android/host_activity.h"
#include "platform/android/java_bridge.h"
#include "platform/android/permissions.h"
#include "platform/engine/engine.h"
#include "shocker/phone.h"

engine::Ref<FlashManager> FlashManager::instance;

void FlashManager::Awake() { engine::ClaimSlot(instance, *this); }

// Going with its scene while flashing: the torch would stay lit with nothing left to put it out.
void FlashManager::OnDestroy() {
  if (loop_) Flashing(false);
}

void FlashManager::Flashing(bool on) {
  if (on) {
    failureLogged_ = false;
    loop_ = StartSequence(FlashingLoop(), "FlashingLoop");
    return;
  }
  StopSequence(loop_);
  loop_ = 0;
  FlashlightOff();
  isFlashing = true;  // the next flashing starts with the torch on
  log().Log("Zaustavlja treperenje");
}

engine::Sequence FlashManager::FlashingLoop() {
  SetTorch(isFlashing);
  co_await engine::Wait(0.03);
  for (;;) {
    isFlashing = !isFlashing;
    SetTorch(isFlashing);
    co_await engine::Wait(0.03);
  }
}

void FlashManager::SetTorch(bool on) {
  if (on) FlashlightOn(); else FlashlightOff();
}

void FlashManager::FlashlightOn() { SwitchTorch(true); }
void FlashManager::FlashlightOff() { SwitchTorch(false); }

// Every switch looks the camera up afresh; the references go back when this returns.
void FlashManager::SwitchTorch(bool on) {
  try {
    android::JavaBridge* phone = AndroidBridge(engine());
    if (!phone) return;
    android::JavaBridge& bridge = *phone;
    android::JavaRef activity = android::CurrentActivity(bridge);
    android::JavaRef camera = bridge.Call<android::JavaRef>(activity, "getSystemService", std::string("camera"));
    std::vector<std::string> ids = bridge.Call<std::vector<std::string>>(camera, "getCameraIdList");
    bridge.Call<void>(camera, "setTorchMode", ids.empty() ? std::string() : ids.front(), on);
  } catch (const android::BridgeError& e) {
    // A phone without a flash unit, or with the camera in another app's hands: the shock,
    // its release and the empty battery's reaction go on regardless. The fault repeats at
    // every switch, so one line a hold tells it.
    if (failureLogged_) return;
    failureLogged_ = true;
    log().Error(std::string("Torch could not be switched ") + (on ? "on: " : "off: ") + e.what());
  }
}

void FlashManager::CheckForVibrationPermission(PermissionAnswer answer) {
  android::Permissions& permissions = *engine().FindService<android::Permissions>();
  const std::string camera(android::kCameraPermission);
  if (permissions.HasUserAuthorizedPermission(camera)) {
    // Held already (granted earlier, or in the phone's settings): no dialog and no system
    // answer, but the asker learns it may go on.
    if (answer) answer(true);
    return;
  }
  answer_ = std::move(answer);
  engine::Ref<FlashManager> self(this);
  android::PermissionCallbacks callbacks;
  callbacks.denied = [self](const std::string& name) {
    if (FlashManager* f = self.get()) f->PermissionCallbacks_PermissionDenied(name);
  };
  callbacks.granted = [self](const std::string& name) {
    if (FlashManager* f = self.get()) f->PermissionCallbacks_PermissionGranted(name);
  };
  permissions.RequestUserPermission(camera, std::move(callbacks));
  flags::leftApp = true;  // the system dialog takes the screen
}

void FlashManager::PermissionCallbacks_PermissionGranted(const std::string& permissionName) {
  log().Log(permissionName + " PermissionCallbacks_PermissionGranted");
  log().Log("Prihvatio ");
  if (PermissionAnswer answer = std::exchange(answer_, {})) answer(true);
}

void FlashManager::PermissionCallbacks_PermissionDenied(const std::string& permissionName) {
  log().Log(permissionName + " PermissionCallbacks_PermissionDenied");
  log().Log(" Nije Prihvatio ");
  if (PermissionAnswer answer = std::exchange(answer_, {})) answer(false);
}

void FlashManager::Register(engine::ClassBuilder<FlashManager>& c) {
  c.field("isFlashing", &FlashManager::isFlashing)
      .op("Flashing", &FlashManager::Flashing)
      .op("FlashlightOn", &FlashManager::FlashlightOn)
      .op("FlashlightOff", &FlashManager::FlashlightOff)
      .op("CheckForVibrationPermission", &FlashManager::AskWithoutHandler)
      .op("PermissionCallbacks_PermissionGranted", &FlashManager::PermissionCallbacks_PermissionGranted)
      .op("PermissionCallbacks_PermissionDenied", &FlashManager::PermissionCallbacks_PermissionDenied)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(FlashManager);
