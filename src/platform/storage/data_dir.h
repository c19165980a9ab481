#pragma once
// Where the game keeps its files on the desktop.

#include <filesystem>
#include <string_view>

namespace engine {

inline constexpr std::string_view kPrefsFileName = "prefs.sqlite";

// $XDG_DATA_HOME/shocker, or $HOME/.local/share/shocker when XDG_DATA_HOME is unset,
// empty or relative (relative values are to be ignored by the XDG rules).
std::filesystem::path DefaultDataDir();

inline std::filesystem::path PrefsFile(const std::filesystem::path& dataDir) {
  return dataDir / kPrefsFileName;
}

}  // namespace engine
