#include "asset_folders.h"

namespace fs = std::filesystem;

fs::path InstalledAssetFolder(const fs::path& executable, const fs::path& installedRelative) {
  if (executable.empty()) return {};
  std::error_code ec;
  fs::path program = fs::canonical(executable, ec);
  if (ec) return {};
  const fs::path folder = (program.parent_path() / installedRelative).lexically_normal();
  if (!fs::is_directory(folder, ec)) return {};
  return folder;
}

std::vector<fs::path> AssetFolders(const std::vector<fs::path>& commandLine, const fs::path& installed,
                                   const std::vector<fs::path>& builtIn) {
  std::vector<fs::path> folders = commandLine;
  if (!installed.empty()) {
    folders.push_back(installed);
  } else {
    folders.insert(folders.end(), builtIn.begin(), builtIn.end());
  }
  return folders;
}

fs::path RunningExecutable() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self;
}
