/*
 * Reaches the running activity through the player class's static field and calls a method on it by
 * name. Nothing is cached between calls, so each one acts on the activity the field holds at that
 * moment.
 */
#include "platform/android/host_activity.h"

namespace android {

JavaRef CurrentActivity(JavaBridge& bridge) {
  JavaRef player = bridge.FindClass(kPlayerClass);
  return bridge.GetStatic<JavaRef>(player, kCurrentActivityField);
}

// Declared in this order so that the activity's reference goes back before the class's.
void HostActivity::Call(std::string_view method) {
  JavaRef player = bridge_.FindClass(kPlayerClass);
  JavaRef activity = bridge_.GetStatic<JavaRef>(player, kCurrentActivityField);
  // With a void result the bridge drops whatever the method returns, giving back an object
  // reference if there is one.
  bridge_.Call<void>(activity, method);
}

void HostActivity::CallWithText(std::string_view method, const std::string& text) {
  JavaRef player = bridge_.FindClass(kPlayerClass);
  JavaRef activity = bridge_.GetStatic<JavaRef>(player, kCurrentActivityField);
  bridge_.Call<void>(activity, method, text);
}

void HostActivity::CallWithBool(std::string_view method, bool value) {
  JavaRef player = bridge_.FindClass(kPlayerClass);
  JavaRef activity = bridge_.GetStatic<JavaRef>(player, kCurrentActivityField);
  bridge_.Call<void>(activity, method, value);
}

}  // namespace android
