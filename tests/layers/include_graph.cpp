#include "layers/include_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace layers {

namespace fs = std::filesystem;

std::string FolderOf(const std::string& relativePath) {
  const auto first = relativePath.find('/');
  if (first == std::string::npos) return "";
  const std::string top = relativePath.substr(0, first);
  if (top != "platform") return top;
  const auto second = relativePath.find('/', first + 1);
  if (second == std::string::npos) return "";
  const std::string sub = relativePath.substr(first + 1, second - first - 1);
  if (sub == "ui" && relativePath.compare(second + 1, 10, "animation/") == 0) {
    return "platform/ui/animation";
  }
  return "platform/" + sub;
}

std::vector<Include> ScanTree(const fs::path& sourceRoot) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<Include> result;
  for (const auto& path : files) {
    const std::string relative = fs::relative(path, sourceRoot).generic_string();
    const std::string from = FolderOf(relative);
    std::ifstream in(path);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, match, kInclude)) continue;
      const std::string header = match[1];
      const std::string to = FolderOf(header);
      if (to.empty() || to == from) continue;
      result.push_back({relative, header, from, to});
    }
  }
  return result;
}

const std::vector<std::string>& GameLayers() {
  static const std::vector<std::string> kLayers = {"flags",        "hooks",    "prefs", "shocker",
                                                   "localization", "services", "ads",   "scenes"};
  return kLayers;
}

namespace {

bool IsPlatform(const std::string& folder) { return folder.rfind("platform/", 0) == 0; }

int GameRank(const std::string& folder) {
  const auto& layers = GameLayers();
  const auto it = std::find(layers.begin(), layers.end(), folder);
  return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

}  // namespace

std::vector<Include> Violations(const std::vector<Include>& includes) {
  std::vector<Include> result;
  for (const auto& inc : includes) {
    if (IsPlatform(inc.to)) {
      if (!IsPlatform(inc.from) && GameRank(inc.from) < 0) result.push_back(inc);
      continue;
    }
    const int to = GameRank(inc.to);
    if (to < 0 || IsPlatform(inc.from)) {
      result.push_back(inc);
      continue;
    }
    const int from = GameRank(inc.from);
    if (from < 0 || to > from) result.push_back(inc);
  }
  return result;
}

std::vector<std::string> PlatformCycle(const std::vector<Include>& includes) {
  std::map<std::string, std::set<std::string>> next;
  for (const auto& inc : includes) {
    if (IsPlatform(inc.from) && IsPlatform(inc.to)) next[inc.from].insert(inc.to);
  }
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    for (const auto& to : next[node]) {
      if (state[to] == 1) {
        cycle.assign(std::find(path.begin(), path.end(), to), path.end());
        cycle.push_back(to);
        return true;
      }
      if (state[to] == 0 && visit(to)) return true;
    }
    path.pop_back();
    state[node] = 2;
    return false;
  };
  for (const auto& [node, _] : next) {
    if (state[node] == 0 && visit(node)) break;
  }
  return cycle;
}

std::string Dot(const std::vector<Include>& includes) {
  std::map<std::pair<std::string, std::string>, int> arrows;
  for (const auto& inc : includes) ++arrows[{inc.from, inc.to}];
  const auto bad = Violations(includes);
  std::set<std::pair<std::string, std::string>> badArrows;
  for (const auto& inc : bad) badArrows.insert({inc.from, inc.to});
  std::ostringstream out;
  out << "digraph includes {\n  rankdir=BT;\n";
  for (const auto& [arrow, count] : arrows) {
    out << "  \"" << arrow.first << "\" -> \"" << arrow.second << "\" [label=" << count;
    if (badArrows.count(arrow)) out << ", color=red";
    out << "];\n";
  }
  out << "}\n";
  return out.str();
}

}  // namespace layers
