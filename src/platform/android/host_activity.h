#pragma once
// The app's running activity as the Java side holds it, and the host activity calls made on it.
//
// The engine's player class keeps the running activity in its static field "currentActivity".
// The host activity is that same activity seen as the app's own class: it offers methods that
// the game calls by name, with no argument, one text or one boolean, and that return nothing.

#include <string>
#include <string_view>

#include "platform/android/java_bridge.h"

namespace android {

inline constexpr std::string_view kPlayerClass = "com.shocker.engine.PlayerActivity";
inline constexpr std::string_view kCurrentActivityField = "currentActivity";

// A reference to the running activity; the player class's reference is given back before
// this returns.
JavaRef CurrentActivity(JavaBridge& bridge);

class HostActivity {
 public:
  explicit HostActivity(JavaBridge& bridge) : bridge_(bridge) {}

  // Each call looks the player class and the activity up afresh and gives both references
  // back when it ends (the activity's first), also when the call fails; a failure reaches
  // the caller as BridgeError. Separate names keep a text from ever passing as a boolean.
  void Call(std::string_view method);
  void CallWithText(std::string_view method, const std::string& text);
  void CallWithBool(std::string_view method, bool value);

 private:
  JavaBridge& bridge_;
};

}  // namespace android
