// include_graph [SOURCE_ROOT]: the folder include graph as Graphviz text (arrows that run up a
// layer in red), then each such include on standard error.
#include <iostream>

#include "layers/include_graph.h"

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : SHOCKER_SOURCE_ROOT;
  const auto includes = layers::ScanTree(root);
  std::cout << layers::Dot(includes);
  const auto bad = layers::Violations(includes);
  for (const auto& inc : bad) std::cerr << "up: " << inc.file << " -> " << inc.header << "\n";
  std::cerr << bad.size() << " includes run up a layer\n";
  return 0;
}
