#pragma once
// Writes scene objects out as a scene file that the scene loader reads back: names, shown
// state, transform or rect, components with every writable registered field, children.
// Object references become paths from the top level, assets their names, bindings
// {"target", "class", "op", "arg"}. Prefab instances are written out in full.
//
// What a file cannot say is refused rather than written wrong: a path that would name
// another object (two siblings of one name), a reference to the second component of a
// class on one object, a number that JSON cannot hold. A binding whose target is gone is
// left out, with a warning, as the runtime would skip it anyway.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"

namespace authoring {

struct SceneWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// {"objects": [...]} for these top-level objects, in order. Warnings are appended to `warnings`.
nlohmann::ordered_json SceneToJson(const std::vector<const engine::GameObject*>& roots,
                                   std::vector<std::string>& warnings);
// The same, written to `file` (replaced). Nothing is written when the scene is refused.
void WriteSceneFile(const std::filesystem::path& file, const std::vector<const engine::GameObject*>& roots,
                    std::vector<std::string>& warnings);

// The object that the scene loader finds for `path` among these top-level objects: names
// joined by "/", the first match that reaches the end of the path.
const engine::GameObject* FindInRoots(const std::vector<const engine::GameObject*>& roots, std::string_view path);

}  // namespace authoring
