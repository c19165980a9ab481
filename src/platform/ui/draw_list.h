#pragma once
// The order in which things are drawn, back to front, shared by the renderer and the
// interface event system (which looks for touches front to back): world objects and world
// canvases by sort order, then screen canvases by sort order; equal orders keep hierarchy
// order, so later objects draw on top.

#include <vector>

namespace engine {

class Camera;
class Component;
class Engine;

struct DrawItem {
  enum class Kind { Image, RawImage, Text, Sprite, Line, Particles, Collider };
  Kind kind;
  Component* component;
  bool overlay;         // on a screen canvas (screen pixels), else in the world (seen by `camera`)
  Camera* camera;       // the main camera for world items
  int sortingOrder;
  bool additive = false;  // light: adds to what is underneath (lines and sprites that ask for it)
};

std::vector<DrawItem> BuildDrawList(Engine& engine);

}  // namespace engine
