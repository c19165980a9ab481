#pragma once
// The Java bridge over JNI, into a real Java VM: on a phone the app's runtime, on the desktop
// the VM of jni_vm.h with the project's stand-ins for the phone's classes.
//
// Every reference handed out is a JNI global reference, kept in a table under its RefId and
// deleted when the JavaRef gives it back. A call finds its member by name: the typed
// arguments, with the classes of the object arguments, pick the method, constructor or field
// that Java declares for them, and its JNI signature gives the call and the result's kind (a
// small Java helper reads the declarations, so overloads and parameters of a supertype such
// as CharSequence work as in Java). Each call runs inside its own local frame, so that no
// local reference outlives it however many calls a thread makes. A Java exception becomes a
// BridgeError with the exception's class and message and is cleared, so that the next call
// starts clean.
//
// Any thread may call: a thread the VM does not know is attached on its first call (as a
// daemon, so that it never holds the VM up) and detached when it ends.

#include <jni.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/android/java_bridge.h"

namespace android {

class JniBridge : public JavaBridge {
 public:
  explicit JniBridge(JavaVM* vm);  // throws BridgeError when the helper class is missing
  ~JniBridge() override;           // deletes the global references still held
  JniBridge(const JniBridge&) = delete;
  JniBridge& operator=(const JniBridge&) = delete;

  size_t LiveRefs() const override;
  JavaVM* vm() const { return vm_; }

  // The calling thread's JNI environment, attaching the thread when it is new to the VM.
  JNIEnv* Env();

 protected:
  RefId DoFindClass(std::string_view className) override;
  JavaValue DoInvoke(CallKind kind, RefId target, std::string_view name, const std::vector<JavaValue>& args) override;
  void DoRelease(RefId id) noexcept override;

 private:
  jobject Lookup(RefId id) const;
  RefId Keep(JNIEnv* env, jobject local);  // a new global reference for it; 0 for null
  void ThrowIfPending(JNIEnv* env);        // a pending exception as a BridgeError, cleared
  std::string Describe(JNIEnv* env, jthrowable t);
  std::string ClassNameOf(JNIEnv* env, jobject o);
  JavaValue Result(JNIEnv* env, const std::string& type, const jvalue& value, std::string_view name);

  JavaVM* vm_;
  jclass members_ = nullptr, string_ = nullptr, object_ = nullptr, class_ = nullptr;  // global
  jmethodID signature_ = nullptr, describe_ = nullptr, nameOf_ = nullptr;

  mutable std::mutex mutex_;
  std::unordered_map<RefId, jobject> refs_;
  RefId next_ = 1;
};

}  // namespace android
