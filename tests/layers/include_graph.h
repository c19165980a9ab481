// The include graph of the source tree, folder by folder, and the layer rules it must keep.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace layers {

// One quoted include that crosses folders: `file` (relative to the source root) names `header`.
struct Include {
  std::string file;
  std::string header;
  std::string from;  // the file's folder ("platform/ui", "ads", ...)
  std::string to;    // the header's folder
};

// The folder a path under the source root belongs to: "platform/X" (with "platform/ui/animation"
// as a folder of its own) or the game folder's name.
std::string FolderOf(const std::string& relativePath);

// Every include between two different folders, in file order.
std::vector<Include> ScanTree(const std::filesystem::path& sourceRoot);

// The game's folders from the bottom layer up: a folder may include only folders before it.
const std::vector<std::string>& GameLayers();

// The includes that break a rule: a platform folder naming a game folder, a game folder naming
// a game folder above it, or a folder naming one that is not part of the tree's layers.
std::vector<Include> Violations(const std::vector<Include>& includes);

// The platform folders' graph must have no circle: the folders on one, if any.
std::vector<std::string> PlatformCycle(const std::vector<Include>& includes);

// The folder graph with the number of includes on each arrow, as Graphviz text.
std::string Dot(const std::vector<Include>& includes);

}  // namespace layers
