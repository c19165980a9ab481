#pragma once
// The authoring command behind change_to_ui: load a scene file, convert one hierarchy of it
// from world sprites to interface elements with ChangeToUi, write the result as a scene file.
//
//   change_to_ui IN.json OBJECT_PATH OUT.json [--assets DIR]...
//
// The scene is built but never put into the world, so none of its components' game code
// runs; only the conversion does.

#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class Assets;
class Engine;
}  // namespace engine

namespace authoring {

struct ConvertError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The loaders a scene's assets need here: sounds, animations, and sprites, which the
// conversion carries by name and size only, so their pixels are not read.
void RegisterToolLoaders(engine::Assets& assets);

// Converts the object at `objectPath` (adding a ChangeToUi when it has none) in the scene
// file `in` and writes the whole scene to `out`. Returns the writer's warnings.
std::vector<std::string> ConvertSceneFile(engine::Engine& engine, const std::filesystem::path& in,
                                          const std::string& objectPath, const std::filesystem::path& out);

// The command line (without the program name). 0 done, 1 failed, 2 wrong usage.
int RunChangeToUi(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace authoring
