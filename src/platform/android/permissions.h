#pragma once
// The runtime permissions of the Android app: the test whether the user has granted one, and
// the request that shows the system's dialog.

#include <functional>
#include <string>
#include <string_view>

namespace android {

inline constexpr std::string_view kCameraPermission = "android.permission.CAMERA";

// Exactly one of the two runs for a request, on the main thread, with the permission's name.
struct PermissionCallbacks {
  std::function<void(const std::string& permission)> granted;
  std::function<void(const std::string& permission)> denied;
};

class Permissions {
 public:
  virtual ~Permissions() = default;
  virtual bool HasUserAuthorizedPermission(const std::string& permission) = 0;
  virtual void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) = 0;
};

}  // namespace android
