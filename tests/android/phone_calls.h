/*
 * Reaches Java system services and screens from C++ by naming classes, methods and static fields
 * as strings, through a JavaBridge that the caller passes in. Vibration and torch go through a
 * service object got from the current activity, while the settings, address, store and share
 * functions build an Intent and hand it to startActivity. Vibrator and StartVibration form a pair:
 * the object returned by the first is the second argument of the other. The remaining functions
 * are complete in one call.
 */
#pragma once
// The Android operations as the game makes them: each obtains what it needs afresh over the
// bridge and lets every reference go when it ends.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/android/host_activity.h"
#include "platform/android/java_bridge.h"

namespace phonecalls {

using android::JavaBridge;
using android::JavaRef;

// The waveform is 0 ms off, then 1 ms on, repeated from index 0, so it goes on until the vibrator
// is cancelled. The explicit widths match Java's long[] and int parameters.
inline void StartVibration(JavaBridge& b, const JavaRef& vibrator) {
  JavaRef effectClass = b.FindClass("android.os.VibrationEffect");
  JavaRef effect = b.CallStatic<JavaRef>(effectClass, "createWaveform", std::vector<int64_t>{0, 1}, int32_t{0});
  b.Call(vibrator, "vibrate", effect);
}

inline JavaRef Vibrator(JavaBridge& b) {
  JavaRef activity = android::CurrentActivity(b);
  return b.Call<JavaRef>(activity, "getSystemService", "vibrator");
}

inline void Torch(JavaBridge& b, bool on) {
  JavaRef activity = android::CurrentActivity(b);
  JavaRef camera = b.Call<JavaRef>(activity, "getSystemService", "camera");
  std::vector<std::string> ids = b.Call<std::vector<std::string>>(camera, "getCameraIdList");
  // With an empty camera list, at(0) throws std::out_of_range before setTorchMode is called.
  b.Call(camera, "setTorchMode", ids.at(0), on);
}

inline void OpenWifiSettings(JavaBridge& b) {
  JavaRef activity = android::CurrentActivity(b);
  JavaRef settings = b.FindClass("android.provider.Settings");
  JavaRef intentClass = b.FindClass("android.content.Intent");
  JavaRef intent = b.New(intentClass, b.GetStatic<std::string>(settings, "ACTION_WIFI_SETTINGS"));
  b.Call(activity, "startActivity", intent);
}

inline void ViewAddress(JavaBridge& b, const std::string& address) {
  JavaRef activity = android::CurrentActivity(b);
  JavaRef intentClass = b.FindClass("android.content.Intent");
  JavaRef uriClass = b.FindClass("android.net.Uri");
  JavaRef intent = b.New(intentClass, "android.intent.action.VIEW");
  // The intent names no package, so Android chooses the app that handles the parsed address.
  JavaRef uri = b.CallStatic<JavaRef>(uriClass, "parse", address);
  b.Call(intent, "setData", uri);
  b.Call(activity, "startActivity", intent);
}

inline void OpenInStoreApp(JavaBridge& b, const std::string& page) {
  JavaRef activity = android::CurrentActivity(b);
  JavaRef intentClass = b.FindClass("android.content.Intent");
  JavaRef uriClass = b.FindClass("android.net.Uri");
  JavaRef intent = b.New(intentClass, b.GetStatic<std::string>(intentClass, "ACTION_VIEW"));
  JavaRef uri = b.CallStatic<JavaRef>(uriClass, "parse", page);
  b.Call(intent, "setData", uri);
  b.Call(intent, "setPackage", "com.android.vending");
  // Naming the activity makes the intent explicit: it goes to that class instead of being matched
  // against other apps that open such pages.
  b.Call(intent, "setClassName", "com.android.vending", "com.google.android.finsky.activities.MainActivity");
  b.Call(activity, "startActivity", intent);
}

inline void ShareText(JavaBridge& b, const std::string& text) {
  JavaRef activity = android::CurrentActivity(b);
  JavaRef intentClass = b.FindClass("android.content.Intent");
  JavaRef intent = b.New(intentClass);
  b.Call(intent, "setAction", b.GetStatic<std::string>(intentClass, "ACTION_SEND"));
  b.Call(intent, "setType", "text/plain");
  b.Call(intent, "putExtra", b.GetStatic<std::string>(intentClass, "EXTRA_TEXT"), text);
  // The chooser is itself an intent that wraps the send intent, so the chooser is what gets
  // started.
  JavaRef chooser = b.CallStatic<JavaRef>(intentClass, "createChooser", intent, "Share via");
  b.Call(activity, "startActivity", chooser);
}

}  // namespace phonecalls
