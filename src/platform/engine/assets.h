#pragma once
// Assets by file name: looked up in the asset folders (first match wins), loaded once by the
// loader registered for their extension, and shared.

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace engine {

struct MissingAsset : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Assets {
 public:
  using Loader = std::function<AssetPtr(const std::filesystem::path& file, const std::string& name)>;

  void AddFolder(std::filesystem::path folder) { folders_.push_back(std::move(folder)); }
  const std::vector<std::filesystem::path>& folders() const { return folders_; }
  void SetLoader(const std::string& extension, Loader loader) { loaders_[extension] = std::move(loader); }

  // The file under the asset folders, searched as "<folder>/<relative>"; empty when absent.
  std::filesystem::path Locate(const std::filesystem::path& relative) const;
  // The named asset (a file name such as "battery.png", or a path below an asset folder).
  // Throws MissingAsset when no folder has it or no loader takes it.
  AssetPtr Get(const std::string& name);
  // An asset made in code, found by name like a loaded one.
  void Put(AssetPtr asset);
  // Forgets the assets that nothing outside holds any more (after a scene change); a later
  // Get loads them again. Returns how many went.
  size_t ReleaseUnused();
  size_t cached() const { return cache_.size(); }

 private:
  std::filesystem::path Search(const std::string& name) const;

  std::vector<std::filesystem::path> folders_;
  std::map<std::string, Loader> loaders_;
  std::map<std::string, AssetPtr> cache_;
};

}  // namespace engine
