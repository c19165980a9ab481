#pragma once
// The names the selection scenes' manager goes by, shared by the files it is written in.

namespace selection_scenes {

inline constexpr const char* kMainMenu = "ChoseRegularOrSkin";
inline constexpr const char* kRegularList = "ChoseGun1";
inline constexpr const char* kSkinList = "ChoseGun2";
inline constexpr int kLockSlots = 4;
inline constexpr const char* kLockNames[kLockSlots] = {"LockPanel", "LockPanel1", "LockPanel2", "LockPanel3"};

}  // namespace selection_scenes
