#pragma once
// The screen the game draws to, in pixels (portrait 9:16 unless the window says otherwise).

namespace engine {

class Engine;

struct Display {
  explicit Display(Engine&) {}
  int width = 540;
  int height = 960;
};

}  // namespace engine
