#include "hooks/game_hooks.h"

#include <stdexcept>

#include "platform/engine/engine.h"

namespace {
GameHooks::Maker& TheMaker() {
  static GameHooks::Maker maker = nullptr;
  return maker;
}
}  // namespace

bool GameHooks::SetMaker(Maker maker) {
  TheMaker() = maker;
  return true;
}

GameHooks& GameHooks::Of(engine::Engine& engine) {
  if (auto* provided = engine.FindService<GameHooks>()) return *provided;
  if (!TheMaker()) throw std::logic_error("this build holds no game hooks");
  GameHooks& own = TheMaker()(engine);
  engine.ProvideService<GameHooks>(&own);
  return own;
}
