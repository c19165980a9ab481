#pragma once
// An engine with a small screen and builders for interface objects, for the widget and
// input tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/input/event_system.h"
#include "platform/input/input.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/display.h"
#include "platform/ui/graphic.h"
#include "platform/ui/world.h"

// Records every pointer event it gets as "name:kind".
class PointerProbe : public engine::Component,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::PointerClickHandler,
                     public engine::DragHandler {
 public:
  static std::vector<std::string>* journal;
  void OnPointerDown(const engine::PointerEvent&) override { Note("down"); }
  void OnPointerUp(const engine::PointerEvent&) override { Note("up"); }
  void OnPointerClick(const engine::PointerEvent&) override { Note("click"); }
  void OnDrag(const engine::PointerEvent& e) override {
    Note("drag");
    lastDrag = e.position;
  }
  engine::Vec2 lastDrag{};
  int calls = 0;
  void Count() { ++calls; }
  void CountBy(int n) { calls += n; }
  // Makes these names usable from scene data: a binding to CountBy carries an int argument, one to
  // Count carries none.
  static void Register(engine::ClassBuilder<PointerProbe>& c) {
    c.op("Count", &PointerProbe::Count).op("CountBy", &PointerProbe::CountBy).field("calls", &PointerProbe::calls);
  }

 private:
  void Note(const char* kind) {
    if (journal) journal->push_back(name() + ":" + kind);
  }
};

// An engine over the test data with a 100 x 200 screen and a screen canvas whose reference
// resolution equals the screen (canvas units are pixels), and a builder for images on it.
struct SmallScreen {
  SmallScreen() {
    engine::EngineOptions o;
    o.assetFolders = {SHOCKER_TEST_DATA_DIR};
    o.seed = 1;
    engine_ = std::make_unique<engine::Engine>(o);
    auto& display = engine_->Service<engine::Display>();
    display.width = 100;
    display.height = 200;
    canvasObject_ = &engine_->CreateObject("Canvas");
    canvas_ = canvasObject_->AddComponent<engine::Canvas>();
    canvas_->referenceResolution = {100, 200};
    engine::LayoutCanvases(*engine_);
  }

  // An image at (x, y) with size (w, h) in canvas pixels, lower-left anchored.
  engine::GameObject& Box(const std::string& name, float x, float y, float w, float h, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = engine_->CreateObject(name, parent ? parent : canvasObject_);
    o.transform().MakeRect();
    o.transform().rect() = engine::RectLayout::LowerLeft({x, y}, {w, h});
    o.AddComponent<engine::Image>();
    return o;
  }
  void Frame() { engine_->RunFrame(1.0 / 60); }

  std::unique_ptr<engine::Engine> engine_;
  engine::GameObject* canvasObject_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
};

class UiTest : public ::testing::Test, public SmallScreen {
 protected:
  UiTest() {
    input_ = &engine_->Service<engine::Input>();
    PointerProbe::journal = &journal_;
  }
  ~UiTest() override { PointerProbe::journal = nullptr; }

  PointerProbe& Probe(engine::GameObject& o) { return *o.AddComponent<PointerProbe>(); }

  void Tap(float x, float y) {
    input_->QueueTouch(engine::TouchPhase::Began, {x, y});
    input_->QueueTouch(engine::TouchPhase::Ended, {x, y});
    Frame();
  }

  engine::Input* input_ = nullptr;
  std::vector<std::string> journal_;
};
