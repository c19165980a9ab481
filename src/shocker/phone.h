#pragma once
// The phone behind the shocker screen: the Java bridge while the game runs on Android.

namespace android {
class JavaBridge;
}
namespace engine {
class Engine;
}

// The bridge when the runtime platform is Android, else nullptr (the phone's services are
// not there to call).
android::JavaBridge* AndroidBridge(engine::Engine& engine);
