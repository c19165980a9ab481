#pragma once
// Assets by file name: looked up in the asset folders (first match wins), loaded once by the
// loader registered for their extension, and shared.
//
// The folders are indexed once, at the first lookup after the last AddFolder: every regular
// file below them whose real location (symbolic links resolved) lies inside an asset folder.
// A lookup is then a read of that index. A name is only ever a key into it, so a name that
// is absolute, climbs with "..", or holds a NUL or a backslash finds nothing, and nothing
// outside the asset folders can be reached whatever the name says.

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

  void AddFolder(std::filesystem::path folder);
  const std::vector<std::filesystem::path>& folders() const { return folders_; }
  void SetLoader(const std::string& extension, Loader loader) { loaders_[extension] = std::move(loader); }

  // The file "<folder>/<relative>" of the first asset folder that has it; empty when absent
  // or when `relative` is not a plain relative path (see IsPlainRelativeName).
  std::filesystem::path Locate(const std::string& relative) const;
  // The named asset (a file name such as "battery.png", or a path below an asset folder).
  // Throws MissingAsset when no folder has it (one message, NoSuchAsset, whatever the reason),
  // when no loader takes it, or when loading it needs itself (a cycle, named in the message).
  AssetPtr Get(const std::string& name);
  // An asset made in code, found by name like a loaded one.
  void Put(AssetPtr asset);
  // Forgets the index, so that the next lookup walks the folders again (for files added to
  // them while running, which the game itself never does).
  void Rescan() { indexed_ = false; }

  // Reads a file that Locate or Search gave, as ReadInputFile does, after making sure on the
  // opened descriptor that what was opened lies inside an asset folder: a file swapped for a
  // link out after the index was built is refused (InputError), never read.
  std::string ReadConfined(const std::filesystem::path& file, std::size_t maxBytes) const;

  // The message for a name that finds nothing.
  static std::string NoSuchAsset(const std::string& name);
  // Non-empty, relative, no "." or ".." or empty part, no NUL, no backslash.
  static bool IsPlainRelativeName(const std::string& name);

  // Forgets the assets that nothing outside holds any more (after a scene change); a later
  // Get loads them again. Returns how many went.
  size_t ReleaseUnused();
  size_t cached() const { return cache_.size(); }

 private:
  void Index() const;
  std::filesystem::path Search(const std::string& name) const;

  std::vector<std::filesystem::path> folders_;
  std::map<std::string, Loader> loaders_;
  std::map<std::string, AssetPtr> cache_;
  struct Loading {
    std::string name;
    std::filesystem::path file;
  };
  std::vector<Loading> loading_;  // assets being loaded, outermost first

  mutable bool indexed_ = false;
  mutable std::vector<std::filesystem::path> realFolders_;  // where the folders really are
  mutable std::map<std::string, std::filesystem::path> byPath_;  // "sprites/battery.png" -> file
  mutable std::map<std::string, std::filesystem::path> byName_;  // "battery.png" -> file
};

}  // namespace engine
