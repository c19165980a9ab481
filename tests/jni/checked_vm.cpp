// The test program's VM runs with JNI's own checks (-Xcheck:jni): a misuse of JNI by the
// bridge (a bad reference, a call with an exception pending) is reported by the VM itself.

#include <gtest/gtest.h>

#include "platform/android/jni_vm.h"

namespace {

struct CheckedVm : ::testing::Environment {
  void SetUp() override { android::StartJavaVm({{}, {"-Xcheck:jni"}}); }
};

[[maybe_unused]] ::testing::Environment* const checkedVm = ::testing::AddGlobalTestEnvironment(new CheckedVm);

}  // namespace
