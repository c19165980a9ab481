// Vibration of the shocker controller: one repeating waveform through the Android vibrator.

#include <vector>

#include "platform/android/host_activity.h"
#include "platform/engine/engine.h"
#include "shocker/phone.h"
#include "shocker/shocker_manager.h"

void ShockerManager::SetUpForVibration() {
  android::JavaBridge* bridge = AndroidBridge(engine());
  if (!bridge) return;  // vibration stays absent
  android::JavaRef activity = android::CurrentActivity(*bridge);
  vibration = bridge->Call<android::JavaRef>(activity, "getSystemService", std::string("vibrator"));
}

void ShockerManager::Vibrate(bool on) {
  if (!vibration) {
    log().Warning("Vibration not supported on this platform");
    return;
  }
  android::JavaBridge& bridge = *engine().FindService<android::JavaBridge>();
  if (!on) {
    bridge.Call<void>(vibration, "cancel");
    return;
  }
  try {
    // 0 ms off, 1 ms on, repeated from index 0 until cancelled: a continuous vibration.
    const std::vector<int64_t> timings{0, 1};
    android::JavaRef effectClass = bridge.FindClass("android.os.VibrationEffect");
    android::JavaRef effect = bridge.CallStatic<android::JavaRef>(effectClass, "createWaveform", timings, int32_t{0});
    bridge.Call<void>(vibration, "vibrate", effect);
  } catch (const std::exception& e) {
    log().Error(std::string("Failed to create vibration effect: ") + e.what());
  }
}
