#pragma once
// Flashes the phone's camera torch while the shock button is held (with the light setting
// on), and asks the system for the camera permission that the light setting goes through.

#include <string>

#include "platform/engine/registry.h"

class FlashManager : public engine::Component {
 public:
  static engine::Ref<FlashManager> instance;

  bool isFlashing = false;

  void Awake() override;
  void OnDestroy() override;

  void Flashing(bool on);
  void FlashlightOn();
  void FlashlightOff();
  void CheckForVibrationPermission();
  void PermissionCallbacks_PermissionGranted(const std::string& permissionName);
  void PermissionCallbacks_PermissionDenied(const std::string& permissionName);

  static void Register(engine::ClassBuilder<FlashManager>& c);

 private:
  engine::Sequence FlashingLoop();
  void SetTorch(bool on);
  void SwitchTorch(bool on);
  engine::SequenceId loop_ = 0;
  bool failureLogged_ = false;  // this hold's torch failure has been logged
};
