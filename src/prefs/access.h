#pragma once
// Reading and writing the game's integer keys, each with its one default.

#include <string>
#include <string_view>

#include "platform/storage/preferences.h"
#include "prefs/keys.h"

namespace prefs {

inline int ReadInt(engine::Preferences& store, std::string_view key) {
  return store.GetInt(std::string(key), kIntDefault);
}

inline void WriteInt(engine::Preferences& store, std::string_view key, int value) {
  store.SetInt(std::string(key), value);
}

}  // namespace prefs
