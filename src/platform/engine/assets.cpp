#include "platform/engine/assets.h"

#include <algorithm>

#include "platform/engine/input_limits.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Longer names are nobody's file; refusing them keeps the index lookups and messages small.
constexpr size_t kMaxNameBytes = 1024;

bool Inside(const fs::path& file, const fs::path& folder) {
  auto f = file.begin();
  for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
    if (f == file.end() || *f != *d) return false;
  }
  return f != file.end();
}

}  // namespace

void Assets::AddFolder(fs::path folder) {
  folders_.push_back(std::move(folder));
  indexed_ = false;
}

bool Assets::IsPlainRelativeName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
  if (name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string Assets::NoSuchAsset(const std::string& name) { return "no asset named " + Quote(name); }

void Assets::Index() const {
  if (indexed_) return;
  byPath_.clear();
  byName_.clear();
  std::vector<fs::path>& realFolders = realFolders_;  // where the folders really are
  realFolders.clear();
  std::vector<fs::path> named;        // the folders as named, and where they really are
  for (const auto& folder : folders_) {
    std::error_code ec;
    fs::path real = fs::canonical(folder, ec);
    if (ec) continue;
    realFolders.push_back(real);
    named.push_back(real);
    named.push_back(fs::absolute(folder, ec).lexically_normal());
  }
  for (const auto& folder : folders_) {
    struct Entry {
      std::string relative;
      size_t depth;
      fs::path file;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    // Folder links are not followed: only what lies below the folder is walked.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code fileEc;
      const fs::file_status link = it->symlink_status(fileEc);
      if (fileEc || (!fs::is_regular_file(link) && !fs::is_symlink(link))) continue;
      // A link counts only when what it finally names is a regular file inside an asset folder.
      // One that plainly points out is dropped on what it says, without looking at its target.
      if (fs::is_symlink(link)) {
        fs::path target = fs::read_symlink(it->path(), fileEc);
        if (fileEc) continue;
        target = (target.is_absolute() ? target : it->path().parent_path() / target).lexically_normal();
        const fs::path absolute = fs::absolute(target, fileEc);
        if (fileEc || std::none_of(named.begin(), named.end(), [&](const fs::path& f) { return Inside(absolute, f); })) {
          continue;
        }
      }
      // A plain file is where the walk found it: no folder link was followed on the way down.
      // Only a link's final target is looked up.
      if (fs::is_symlink(link)) {
        const fs::path real = fs::canonical(it->path(), fileEc);
        if (fileEc || !fs::is_regular_file(real, fileEc)) continue;
        if (std::none_of(realFolders.begin(), realFolders.end(), [&](const fs::path& f) { return Inside(real, f); })) continue;
      }
      const fs::path relative = it->path().lexically_relative(folder);
      entries.push_back({relative.generic_string(), static_cast<size_t>(std::distance(relative.begin(), relative.end())),
                         it->path()});
    }
    // Directory order is the file system's; a bare name goes to the shallowest, then first
    // in name order, so that the same files always give the same answer.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return a.depth != b.depth ? a.depth < b.depth : a.relative < b.relative;
    });
    for (const Entry& e : entries) {
      byPath_.try_emplace(e.relative, e.file);
      byName_.try_emplace(e.file.filename().string(), e.file);
    }
  }
  indexed_ = true;
}

std::string Assets::ReadConfined(const fs::path& file, std::size_t maxBytes) const {
  Index();
  return ReadInputFile(file, maxBytes, [this](int fd) {
    // The kernel's name for the open file is where it really is, whatever links led there.
    std::error_code ec;
    const fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (ec || std::none_of(realFolders_.begin(), realFolders_.end(), [&](const fs::path& f) { return Inside(opened, f); })) {
      throw InputError("lies outside the asset folders");
    }
  });
}

fs::path Assets::Locate(const std::string& relative) const {
  // Checked as written: a path object would already have folded "a//b" into "a/b".
  if (!IsPlainRelativeName(relative)) return {};
  Index();
  auto it = byPath_.find(relative);
  return it == byPath_.end() ? fs::path() : it->second;
}

fs::path Assets::Search(const std::string& name) const {
  if (fs::path direct = Locate(name); !direct.empty()) return direct;
  // A bare file name may sit in any subfolder (sprites/, sounds/...).
  if (!IsPlainRelativeName(name) || name.find('/') != std::string::npos) return {};
  auto it = byName_.find(name);
  return it == byName_.end() ? fs::path() : it->second;
}

AssetPtr Assets::Get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  fs::path file = Search(name);
  if (file.empty()) throw MissingAsset(NoSuchAsset(name));
  // By file, so that a file reached under two names (bare and with its folder) is one link.
  auto open = std::find_if(loading_.begin(), loading_.end(), [&](const Loading& l) { return l.file == file; });
  if (open != loading_.end()) {
    std::string chain;
    for (auto it = open; it != loading_.end(); ++it) chain += Quote(it->name) + " -> ";
    throw MissingAsset("a cycle of assets: " + chain + Quote(name));
  }
  auto loader = loaders_.find(file.extension().string());
  if (loader == loaders_.end()) throw MissingAsset("no loader for asset " + Quote(name));
  struct Pop {
    std::vector<Loading>& stack;
    ~Pop() { stack.pop_back(); }
  };
  loading_.push_back({name, file});
  AssetPtr asset;
  {
    Pop pop{loading_};
    asset = loader->second(file, name);
  }
  if (!asset) throw MissingAsset("asset " + Quote(name) + " could not be loaded");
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
