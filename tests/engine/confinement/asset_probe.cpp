// Looks up asset names given on the command line, for a system-call trace to show which
// paths the asset loader touches. Prints one line per name: the name, then "ok" or the error.
//
//   asset_probe FOLDER GOOD_NAME NAME...
//
// GOOD_NAME is loaded first, so that the folder index is built before the marker (an access()
// of "/asset-lookups-begin") after which only the named lookups run. One more name, GOOD_NAME
// with a NUL and a path out behind it, is tried last (a NUL cannot travel in argv).

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/engine/assets.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: asset_probe FOLDER GOOD_NAME NAME...\n";
    return 2;
  }
  engine::Assets assets;
  assets.AddFolder(argv[1]);
  assets.SetLoader(".txt", [](const std::filesystem::path& file, const std::string& name) -> engine::AssetPtr {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return std::make_shared<engine::Asset>(name + "=" + text.str());
  });
  auto lookUp = [&](const std::string& name) {
    try {
      const engine::AssetPtr asset = assets.Get(name);
      std::cout << name << " -> ok " << asset->name() << "\n";
    } catch (const engine::MissingAsset& e) {
      std::cout << name << " -> " << e.what() << "\n";
    }
  };
  lookUp(argv[2]);
  (void)access("/asset-lookups-begin", F_OK);
  for (int i = 3; i < argc; ++i) lookUp(argv[i]);
  lookUp(std::string(argv[2]) + std::string(1, '\0') + "../outside/secret.txt");
  return 0;
}
