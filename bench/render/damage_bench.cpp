// What finding and drawing the changed parts of a frame costs as the number of images grows,
// on a 540x960 screen canvas: every image moved in one frame; one image recoloured among many
// overlapping opaque ones; and a whole picture of many overlapping full-screen images (a
// screenshot of a new scene). Each should grow in step with the number of images.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/display.h"
#include "platform/ui/graphic.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Screen {
  std::unique_ptr<engine::Engine> engine;
  engine::GameObject* canvas = nullptr;
  engine::SoftwareRenderer* renderer = nullptr;
  std::vector<engine::Image*> images;

  Screen() {
    engine::EngineOptions o;
    o.seed = 3;
    engine = std::make_unique<engine::Engine>(o);
    auto& display = engine->Service<engine::Display>();
    display.width = kWidth;
    display.height = kHeight;
    auto* camera = engine->CreateObject("Camera").AddComponent<engine::Camera>();
    camera->backgroundColor = {0, 0, 0.2f, 1};
    canvas = &engine->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>()->referenceResolution = {kWidth, kHeight};
    renderer = &engine->Service<engine::SoftwareRenderer>();
  }
  engine::Image& Box(float x, float y, float w, float h, engine::Color color) {
    engine::GameObject& o = engine->CreateObject("Box", canvas);
    o.transform().MakeRect();
    o.transform().rect() = engine::RectLayout::LowerLeft({x, y}, {w, h});
    auto* image = o.AddComponent<engine::Image>();
    image->color = color;
    images.push_back(image);
    return *image;
  }
};

// Small images spread over the screen, every one moved by a pixel each frame.
void BM_DamageAllChanged(benchmark::State& state) {
  Screen s;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0, kWidth - 8), y(0, kHeight - 8), c(0, 1);
  for (int64_t i = 0; i < state.range(0); ++i) s.Box(x(random), y(random), 6, 6, {c(random), c(random), c(random), 1});
  s.renderer->Render();
  float step = 1;
  for (auto _ : state) {
    step = -step;
    for (engine::Image* image : s.images) image->transform().rect().anchoredPosition.x += step;
    benchmark::DoNotOptimize(s.renderer->Render());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DamageAllChanged)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Opaque images of a quarter of the screen overlapping everywhere; one of them (in the
// middle of the list) changes colour each frame.
void BM_DamageOneOfOverlapping(benchmark::State& state) {
  Screen s;
  std::mt19937 random(9);
  std::uniform_real_distribution<float> x(0, kWidth / 2), y(0, kHeight / 2), c(0, 1);
  for (int64_t i = 0; i < state.range(0); ++i) s.Box(x(random), y(random), kWidth / 2, kHeight / 2, {c(random), c(random), c(random), 1});
  s.renderer->Render();
  engine::Image& changing = *s.images[s.images.size() / 2];
  bool red = false;
  for (auto _ : state) {
    red = !red;
    changing.color = red ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1};
    benchmark::DoNotOptimize(s.renderer->Render());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DamageOneOfOverlapping)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Full-screen images, opaque (`opaque` 1) or half see-through, drawn whole (a screenshot).
void BM_WholeOverlappingFullScreen(benchmark::State& state) {
  Screen s;
  const bool opaque = state.range(1) != 0;
  for (int64_t i = 0; i < state.range(0); ++i) {
    const float shade = static_cast<float>(i % 17) / 16;
    s.Box(0, 0, kWidth, kHeight, {shade, 0.5f, 1 - shade, opaque ? 1.0f : 0.5f});
  }
  for (auto _ : state) {
    s.renderer->Invalidate();
    benchmark::DoNotOptimize(s.renderer->Render());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeOverlappingFullScreen)
    ->ArgNames({"images", "opaque"})
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
