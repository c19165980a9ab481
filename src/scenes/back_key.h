#pragma once
// Whether the phone's back key belongs to the scene below. A full-screen ad panel of the app,
// an ad network's own page or the no-connection cover lies over the scene and takes the screen
// whole: the back key must not change screens, open or close panels behind it.

#include <string>

namespace engine {
class Engine;
}

namespace scene_back {

// What covers the scene ("the full-screen ad", "the no-connection cover", ...), or an empty
// text when the scene is what the person sees.
std::string CoverOfScene(engine::Engine& engine);

}  // namespace scene_back
