#include "hooks/game_hooks.h"

#include <stdexcept>

#include "platform/engine/engine.h"

namespace {
GameHooks::Maker& TheMaker() {
  static GameHooks::Maker maker = nullptr;
  return maker;
}
GameHooks::EngineFinder& TheFinder() {
  static GameHooks::EngineFinder finder = nullptr;
  return finder;
}
}  // namespace

bool GameHooks::SetMaker(Maker maker, EngineFinder selectionEngine) {
  TheMaker() = maker;
  TheFinder() = selectionEngine;
  return true;
}

engine::Engine* GameHooks::SelectionEngine() { return TheFinder() ? TheFinder()() : nullptr; }

GameHooks& GameHooks::Of(engine::Engine& engine) {
  if (auto* provided = engine.FindService<GameHooks>()) return *provided;
  if (!TheMaker()) throw std::logic_error("this build holds no game hooks");
  GameHooks& own = TheMaker()(engine);
  engine.ProvideService<GameHooks>(&own);
  return own;
}
