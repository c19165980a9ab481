#pragma once
// The process's Java VM. JNI allows one per process and never a second start, so the first
// StartJavaVm starts it (from the libjvm found when the build was configured) and every
// later call gets the same one back; it lives until the process ends.
//
// On a phone the VM is the app's own, handed over by the activity; there nothing here runs.

#include <jni.h>

#include <string>
#include <vector>

namespace android {

struct JvmOptions {
  // Folders and jars of classes; the project's own classes (the phone's stand-ins and the
  // bridge's helper) come first without being named.
  std::vector<std::string> classPath;
  std::vector<std::string> extraOptions;  // "-Xmx64m" and the like
};

// Throws BridgeError when libjvm cannot be loaded or the VM does not start. The options of
// any call after the first are ignored.
JavaVM* StartJavaVm(const JvmOptions& options = {});

// The folder of the compiled project classes, as the build made it.
const char* ProjectClassFolder();

}  // namespace android
