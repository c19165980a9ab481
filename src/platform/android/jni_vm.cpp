#include "platform/android/jni_vm.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/android/java_bridge.h"

#ifndef SHOCKER_LIBJVM
#error "SHOCKER_LIBJVM must name libjvm.so"
#endif
#ifndef SHOCKER_JAVA_CLASSES
#error "SHOCKER_JAVA_CLASSES must name the folder of the compiled Java classes"
#endif

// ThreadSanitizer and the VM (see docs/phone.md): the VM synchronises where the sanitizer
// cannot see it, so the memory functions it calls on its own data would look like races.
// Its own calls are left out; the bridge's code stays checked.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SHOCKER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define SHOCKER_TSAN 1
#endif
#if defined(SHOCKER_TSAN)
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libjvm.so\n"; }
#endif

namespace android {

namespace {

using CreateVm = jint (*)(JavaVM**, void**, void*);
using CreatedVms = jint (*)(JavaVM**, jsize, jsize*);

std::mutex startMutex;
JavaVM* started = nullptr;

JavaVM* Start(const JvmOptions& options) {
  void* lib = dlopen(SHOCKER_LIBJVM, RTLD_NOW | RTLD_GLOBAL);
  if (!lib) throw BridgeError(std::string("cannot load the Java VM ") + SHOCKER_LIBJVM + ": " + dlerror());
  auto created = reinterpret_cast<CreatedVms>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
  auto create = reinterpret_cast<CreateVm>(dlsym(lib, "JNI_CreateJavaVM"));
  if (!created || !create) throw BridgeError(std::string(SHOCKER_LIBJVM) + " has no JNI_CreateJavaVM");

  JavaVM* vm = nullptr;
  jsize count = 0;
  if (created(&vm, 1, &count) == JNI_OK && count > 0) return vm;  // someone else's, in this process

  std::string classPath = SHOCKER_JAVA_CLASSES;
  for (const std::string& p : options.classPath) classPath += ":" + p;
  std::vector<std::string> texts = {
      "-Djava.class.path=" + classPath,
      "-Xrs",                      // the process keeps its own SIGINT, SIGTERM and SIGQUIT
      "-Xmx96m",                   // a phone's app is small; so is this VM
      "-XX:+UseSerialGC",          // no GC threads that outlive what they are needed for
      "-XX:TieredStopAtLevel=1",   // quick to start
      "-XX:-UsePerfData",          // no hsperfdata files
  };
  texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());
  std::vector<JavaVMOption> vmOptions(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) vmOptions[i].optionString = texts[i].data();

  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) throw BridgeError("the Java VM did not start (JNI error " + std::to_string(rc) + ")");
  return vm;
}

}  // namespace

JavaVM* StartJavaVm(const JvmOptions& options) {
  std::lock_guard<std::mutex> lock(startMutex);
  if (!started) started = Start(options);
  return started;
}

const char* ProjectClassFolder() { return SHOCKER_JAVA_CLASSES; }

}  // namespace android
