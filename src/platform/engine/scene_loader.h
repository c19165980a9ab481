#pragma once
// Scene files: JSON descriptions of objects, their components and fields, and children.
//
//   {
//     "objects": [
//       { "name": "Manager", "active": true, "position": [0, 0, 0], "scale": [1, 1, 1],
//         "components": [
//           { "class": "Battery", "enabled": true,
//             "fields": { "level": 1, "panel": "Canvas/BatteryPanel", "icon": "battery.png" } } ],
//         "children": [ ... ] } ]
//   }
//
// Field values follow the field's type: numbers, booleans, texts, [x, y(, z)] vectors,
// [r, g, b(, a)] colours, a path from the scene's top level for an object (or for a
// component: the first one of the wanted class on that object), a file name for an asset,
// arrays for lists, null for nothing. Inside a prefab, a path starting with "./" (or "."
// alone) is relative to the prefab instance, so that one prefab serves many instances. Every reference is resolved after the whole file is
// read; any error refuses the whole file with one message naming the file, the object
// path and the field, and nothing of it is built.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine/game_object.h"

namespace engine {

class Engine;

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file's top-level objects, built but not yet in the world (no callbacks have run).
// `fromAssets`: the file came from the asset index, and is refused unless what is opened lies
// inside an asset folder (tools load files from anywhere). Prefabs always come from the index.
std::vector<std::unique_ptr<GameObject>> LoadSceneFile(Engine& engine, const std::filesystem::path& file,
                                                       bool fromAssets = false);

// A check of a built scene that the field types alone cannot express (the game registers
// its own, beside the classes they concern). It throws SceneError to refuse the file; the
// message is prefixed with the file's name.
using SceneCheck = std::function<void(const std::vector<std::unique_ptr<GameObject>>& roots)>;
bool AddSceneCheck(SceneCheck check);

}  // namespace engine
