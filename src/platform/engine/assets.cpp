#include "platform/engine/assets.h"

namespace engine {

namespace fs = std::filesystem;

fs::path Assets::Locate(const fs::path& relative) const {
  for (const auto& folder : folders_) {
    fs::path candidate = folder / relative;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

fs::path Assets::Search(const std::string& name) const {
  if (fs::path direct = Locate(name); !direct.empty()) return direct;
  // A bare file name may sit in any subfolder (sprites/, sounds/...).
  if (name.find('/') != std::string::npos) return {};
  for (const auto& folder : folders_) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec) && it->path().filename() == name) return it->path();
    }
  }
  return {};
}

AssetPtr Assets::Get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  fs::path file = Search(name);
  if (file.empty()) throw MissingAsset("no asset named \"" + name + "\"");
  auto loader = loaders_.find(file.extension().string());
  if (loader == loaders_.end()) throw MissingAsset("no loader for asset \"" + name + "\"");
  AssetPtr asset = loader->second(file, name);
  if (!asset) throw MissingAsset("asset \"" + name + "\" could not be loaded");
  cache_[name] = asset;
  return asset;
}

size_t Assets::ReleaseUnused() {
  size_t released = 0;
  // An asset may hold others (a clip its sprites): those go in a later round.
  while (const size_t round = std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; })) {
    released += round;
  }
  return released;
}

void Assets::Put(AssetPtr asset) {
  std::string name = asset->name();
  cache_[name] = std::move(asset);
}

}  // namespace engine
