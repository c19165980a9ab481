#pragma once
// The colour picker of the shocker scene: builds the hue strip and the swatch and recolours
// the electricity and the flash with the slider's hue. SVImageControl is the input of the
// optional saturation/value square.

#include "platform/engine/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"

class ColorChangeScript : public engine::Component {
 public:
  static engine::Ref<ColorChangeScript> instance;

  float currentHue = 0;
  engine::Ref<engine::RawImage> hueImage;
  engine::TexturePtr hueTexture;
  float currentSat = 0, currentVal = 0;
  engine::Ref<engine::RawImage> outputImage;
  engine::TexturePtr outputTexture;
  engine::Ref<engine::Slider> hueSlider;

  void Awake() override;
  void CallAllFunctions();
  void CreateHueImage();
  void CreateOutputImage();
  void UpdateOutputImage();
  void SetSV(float s, float v);

  static void Register(engine::ClassBuilder<ColorChangeScript>& c);
};

class SVImageControl : public engine::Component, public engine::DragHandler, public engine::PointerClickHandler {
 public:
  engine::Ref<engine::Image> pickerImage;
  engine::Ref<engine::RawImage> SVImage;
  engine::Ref<ColorChangeScript> cc;

  void Awake() override;
  void OnDrag(const engine::PointerEvent& e) override { UpdateColor(e); }
  void OnPointerClick(const engine::PointerEvent& e) override { UpdateColor(e); }
  void UpdateColor(const engine::PointerEvent& e);
  // The same for a point given in the square's local coordinates (tools and tests).
  void UpdateColorAt(engine::Vec2 local);

  static void Register(engine::ClassBuilder<SVImageControl>& c);
};
