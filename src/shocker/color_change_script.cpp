#include "shocker/color_change_script.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/camera.h"
#include "platform/ui/color.h"
#include "platform/ui/world.h"
#include "shocker/shocker_manager.h"

engine::Ref<ColorChangeScript> ColorChangeScript::instance;

void ColorChangeScript::Awake() { engine::ClaimSlot(instance, *this); }

void ColorChangeScript::CallAllFunctions() {
  // The order matters: UpdateOutputImage writes into the texture that CreateOutputImage makes.
  CreateHueImage();
  CreateOutputImage();
  UpdateOutputImage();
}

void ColorChangeScript::CreateHueImage() {
  hueTexture = std::make_shared<engine::Texture2D>("HueTexture", 5, 16);  // edges clamp
  for (int y = 0; y < 16; ++y) {
    // A row's hue is y / 16: row 0 gives 0, row 8 gives 0.5 and row 15 gives 0.9375, so the last
    // row stops short of 1, which would repeat the red of row 0.
    for (int x = 0; x < 5; ++x) hueTexture->SetPixel(x, y, engine::HSVToRGB(static_cast<float>(y) / 16.0f, 1, 1));
  }
  hueTexture->Apply();
  currentHue = 0;
  hueImage->texture = hueTexture;
}

void ColorChangeScript::CreateOutputImage() {
  outputTexture = std::make_shared<engine::Texture2D>("OutputTexture", 1, 16);
  // Value 0 is black for any hue; UpdateOutputImage paints over it.
  for (int y = 0; y < 16; ++y) outputTexture->SetPixel(0, y, engine::HSVToRGB(currentHue, 0, 0));
  outputTexture->Apply();
  outputImage->texture = outputTexture;
}

void ColorChangeScript::UpdateOutputImage() {
  // The slider decides the hue, so a value written to currentHue elsewhere lasts only until this
  // call.
  currentHue = hueSlider->value();
  const engine::Color colour = engine::HSVToRGB(currentHue, 1, 1);
  for (int y = 0; y < outputTexture->height(); ++y) outputTexture->SetPixel(0, y, colour);
  outputTexture->Apply();
  ShockerManager& shocker = *ShockerManager::instance;
  // With the option off, only the preview follows the slider.
  if (!shocker.collorElectricity) return;
  engine::GameObject& electricity = *shocker.electricity;
  // The electricity object carries the line or has it on a child, with its sparks.
  auto* line = electricity.GetComponentInChildren<engine::LineRenderer>(true);
  auto* sparks = electricity.GetComponentInChildren<engine::ParticleSystem>(true);
  // Both parts are checked before either is coloured, so a missing one leaves the line and the
  // sparks as they were.
  if (!line || !sparks) throw engine::MissingObject("the electricity needs a line and a particle emitter");
  line->startColor = colour;
  line->endColor = colour;
  sparks->startColor = colour;
  engine::Image* flash = shocker.electricityPanel->GetComponent<engine::Image>();
  if (!flash) throw engine::MissingObject("the flash has no image");
  // The flash is slightly more transparent than the line: an alpha of 1 becomes 0.8.
  flash->color = {colour.r, colour.g, colour.b, colour.a - 0.2f};
}

void ColorChangeScript::SetSV(float s, float v) {
  currentSat = s;
  currentVal = v;
  UpdateOutputImage();
}

void ColorChangeScript::Register(engine::ClassBuilder<ColorChangeScript>& c) {
  c.field("currentHue", &ColorChangeScript::currentHue)
      .field("hueImage", &ColorChangeScript::hueImage)
      .field("hueTexture", &ColorChangeScript::hueTexture)
      .field("currentSat", &ColorChangeScript::currentSat)
      .field("currentVal", &ColorChangeScript::currentVal)
      .field("outputImage", &ColorChangeScript::outputImage)
      .field("outputTexture", &ColorChangeScript::outputTexture)
      .field("hueSlider", &ColorChangeScript::hueSlider)
      .op("CallAllFunctions", &ColorChangeScript::CallAllFunctions)
      .op("CreateHueImage", &ColorChangeScript::CreateHueImage)
      .op("CreateOutputImage", &ColorChangeScript::CreateOutputImage)
      .op("UpdateOutputImage", &ColorChangeScript::UpdateOutputImage)
      .op("SetSV", &ColorChangeScript::SetSV)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(ColorChangeScript);

// ---------------------------------------------------------------- SVImageControl

void SVImageControl::Awake() {
  transform().MakeRect();
  SVImage = gameObject().GetComponent<engine::RawImage>();
  cc = engine().FindObjectOfType<ColorChangeScript>();
  if (engine::Image* handle = pickerImage.get()) {
    const engine::Vec2 size = transform().rectSize();
    handle->transform().SetLocalPosition({-size.x / 2, -size.y / 2, 0});
  }
}

void SVImageControl::UpdateColor(const engine::PointerEvent& e) {
  engine::Vec3 point{e.position.x, e.position.y, 0};
  // Without an event camera the position is taken as world coordinates unchanged.
  if (e.camera) point = e.camera->ScreenToWorldPoint(point);
  // Local coordinates: relative to the square's own position, in its own (unscaled) units.
  const engine::Vec3 origin = transform().position();
  const engine::Vec3 scale = transform().lossyScale();
  // A zero scale yields 0, the centre, in place of a division by zero. Otherwise a point at 150
  // with origin 100 and scale 2 becomes 25.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  UpdateColorAt({div(point.x - origin.x, scale.x), div(point.y - origin.y, scale.y)});
}

void SVImageControl::UpdateColorAt(engine::Vec2 local) {
  const engine::Vec2 size = transform().rectSize();
  const float w = size.x, h = size.y;
  const float x = std::clamp(local.x, -w / 2, w / 2);
  const float y = std::clamp(local.y, -h / 2, h / 2);
  engine::Image& handle = *pickerImage;
  handle.transform().SetLocalPosition({x, y, 0});
  const float s = w == 0 ? 0 : (x + w / 2) / w;
  const float v = h == 0 ? 0 : (y + h / 2) / h;
  handle.color = engine::HSVToRGB(0, 0, 1 - v);
  ColorChangeScript& picker = *cc;
  picker.currentSat = s;
  picker.currentVal = v;
  picker.UpdateOutputImage();
}

void SVImageControl::Register(engine::ClassBuilder<SVImageControl>& c) {
  c.field("pickerImage", &SVImageControl::pickerImage)
      .field("SVImage", &SVImageControl::SVImage)
      .field("cc", &SVImageControl::cc);
}

ENGINE_REGISTER(SVImageControl);
