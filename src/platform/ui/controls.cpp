#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/camera.h"

namespace engine {

// With a camera the pointer is first taken into world space; without one its screen pixels are
// compared with the rect directly. The result is not clamped: with a left edge at 100 and a width
// of 200, a pointer at 150 gives 0.25 and one at 350 gives 1.25.
Vec2 PointerInRect(GameObject& object, const PointerEvent& e) {
  Vec2 point = e.position;
  if (e.camera) {
    Vec3 w = e.camera->ScreenToWorldPoint({e.position.x, e.position.y, 0});
    point = {w.x, w.y};
  }
  const Transform& t = object.transform();
  Vec2 min = t.worldRectMin(), size = t.worldRectSize();
  // A rect with no extent on an axis gives 0 there instead of dividing by zero.
  auto frac = [](float p, float lo, float extent) { return extent == 0 ? 0.0f : (p - lo) / extent; };
  return {frac(point.x, min.x, size.x), frac(point.y, min.y, size.y)};
}

// ---------------------------------------------------------------- Button

void Button::OnPointerDown(const PointerEvent&) {
  // A refused press leaves pressed_ false, so the release that follows does not touch the colour.
  if (!interactable) return;
  pressed_ = true;
  if (Graphic* g = targetGraphic.get()) {
    // Kept before tinting, because the release puts back this exact colour instead of dividing the
    // tint out again. A red of 0.5 under a pressedColor of 0.78 shows as 0.39.
    normal_ = g->color;
    g->color = {normal_.r * pressedColor.r, normal_.g * pressedColor.g, normal_.b * pressedColor.b, normal_.a * pressedColor.a};
  }
}

void Button::OnPointerUp(const PointerEvent&) {
  // Tests pressed_ and not interactable, so a button switched off during the press still gets its
  // colour back.
  if (!pressed_) return;
  pressed_ = false;
  if (Graphic* g = targetGraphic.get()) g->color = normal_;
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Click() {
  // Checked here and not in OnPointerClick, because Click is also a registered operation that can
  // be called without a pointer.
  if (!interactable || !isActiveAndEnabled()) return;
  InvokeBindings(onClick, log());
}

void Button::Register(ClassBuilder<Button>& c) {
  c.field("onClick", &Button::onClick)
      .field("interactable", &Button::interactable)
      .field("targetGraphic", &Button::targetGraphic)
      .field("pressedColor", &Button::pressedColor)
      .op("Click", &Button::Click)
      .summary({"interactable", "enabled"});
}

// ---------------------------------------------------------------- EventTrigger

void EventTrigger::OnPointerDown(const PointerEvent&) { InvokeBindings(pointerDown, log()); }
void EventTrigger::OnPointerUp(const PointerEvent&) { InvokeBindings(pointerUp, log()); }
void EventTrigger::OnPointerClick(const PointerEvent&) { InvokeBindings(click, log()); }
// Unlike the other three events, a drag hands its bindings an argument: the pointer position in
// screen pixels.
void EventTrigger::OnDrag(const PointerEvent& e) { InvokeBindings(drag, log(), Vec2{e.position}); }

void EventTrigger::Register(ClassBuilder<EventTrigger>& c) {
  c.field("pointerDown", &EventTrigger::pointerDown)
      .field("pointerUp", &EventTrigger::pointerUp)
      .field("click", &EventTrigger::click)
      .field("drag", &EventTrigger::drag);
}

// ---------------------------------------------------------------- Slider

float Slider::Clamp(float v) const {
  // NaN compares false with everything, so std::clamp would let it through.
  if (std::isnan(v)) v = minValue;
  // A range may run backwards, such as minValue 10 and maxValue 0, but std::clamp requires its
  // lower bound first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A backwards one works, as both differences change sign:
  // from 10 to 0, a value of 4 gives 0.6.
  if (maxValue == minValue) return 0;
  return (value_ - minValue) / (maxValue - minValue);
}

// Redraws even when the value is unchanged, and never runs onValueChanged.
void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float next = Clamp(v);
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  // While a scene is being built the loader sets values; only a live slider reports them.
  if (gameObject().inWorld()) InvokeBindings(onValueChanged, log(), value_);
}

void Slider::Awake() {
  transform().MakeRect();
  // Fits the starting value to the range without notifying: a value of 0 with a minValue of 5
  // becomes 5.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool vertical = direction == kBottomToTop || direction == kTopToBottom;
  const bool reversed = direction == kRightToLeft || direction == kTopToBottom;
  if (GameObject* fill = fillRect.get()) {
    fill->transform().MakeRect();
    RectLayout& r = fill->transform().rect();
    Vec2 lo{0, 0}, hi{1, 1};
    // References to the coordinate along the slider's direction, so one branch serves both
    // orientations; the other axis keeps its full 0 to 1 span.
    float& loAxis = vertical ? lo.y : lo.x;
    float& hiAxis = vertical ? hi.y : hi.x;
    // The fill grows from the starting side. At a quarter of the range it spans 0 to 0.25, or 0.75
    // to 1 when reversed.
    if (reversed) loAxis = 1 - t; else hiAxis = t;
    r.anchorMin = lo;
    r.anchorMax = hi;
  }
  if (GameObject* handle = handleRect.get()) {
    handle->transform().MakeRect();
    RectLayout& r = handle->transform().rect();
    // Both anchors share this point along the slider and span the full rect across it, so the
    // handle moves without being stretched lengthwise.
    float at = reversed ? 1 - t : t;
    r.anchorMin = vertical ? Vec2{0, at} : Vec2{at, 0};
    r.anchorMax = vertical ? Vec2{1, at} : Vec2{at, 1};
  }
}

void Slider::SetFromPointer(const PointerEvent& e) {
  if (!interactable) return;
  Vec2 f = PointerInRect(gameObject(), e);
  const bool vertical = direction == kBottomToTop || direction == kTopToBottom;
  const bool reversed = direction == kRightToLeft || direction == kTopToBottom;
  float t = std::clamp(vertical ? f.y : f.x, 0.0f, 1.0f);
  if (reversed) t = 1 - t;
  SetValue(minValue + (maxValue - minValue) * t);
}

// A press alone already moves the value to the pointer; no drag is needed.
void Slider::OnPointerDown(const PointerEvent& e) { SetFromPointer(e); }
void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e); }

void Slider::Register(ClassBuilder<Slider>& c) {
  c.field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("interactable", &Slider::interactable)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("onValueChanged", &Slider::onValueChanged)
      .property<float>("value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); })
      .summary({"value", "enabled"});
}

// ---------------------------------------------------------------- InputField

Ref<InputField> InputField::focusedField;

void InputField::Awake() {
  transform().MakeRect();
  Refresh();
}

void InputField::SetText(const std::string& text) {
  text_ = text;
  if (characterLimit > 0) {
    // Cut at a character boundary: count UTF-8 lead bytes.
    int count = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80 && ++count > characterLimit) {
        text_.resize(i);
        break;
      }
    }
  }
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) t->text = text_;
  // The placeholder also hides while an empty field has the focus, so each change of focused_ has
  // to be followed by a Refresh.
  if (Text* p = placeholder.get()) p->gameObject().SetActive(text_.empty() && !focused_);
}

void InputField::OnPointerClick(const PointerEvent&) {
  if (!interactable) return;
  // The other field ends its edit first, while focusedField still names it, so its onEndEdit
  // bindings run before this field takes over. Clicking the field that already has the focus does
  // not end its edit.
  if (InputField* other = focusedField.get(); other && other != this) other->EndEdit();
  focusedField = this;
  focused_ = true;
  Refresh();
}

void InputField::Type(const std::string& utf8) {
  if (!focused_) return;
  SetText(text_ + utf8);
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  // Steps back from the last byte to the lead byte of its character, so "é" loses both its bytes
  // in one press.
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  text_.resize(end);
  Refresh();
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the bindings run, so a binding that calls EndEdit again returns at once.
  focused_ = false;
  // Another field may hold the focus reference by now; only this field's own is cleared.
  if (focusedField.get() == this) focusedField.reset();
  Refresh();
  InvokeBindings(onEndEdit, log(), text_);
}

void InputField::Register(ClassBuilder<InputField>& c) {
  c.field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .field("characterLimit", &InputField::characterLimit)
      .field("interactable", &InputField::interactable)
      .field("onEndEdit", &InputField::onEndEdit)
      .property<std::string>("text", [](const InputField& f) { return f.text(); },
                             [](InputField& f, std::string t) { f.SetText(t); })
      .property<bool>("focused", [](const InputField& f) { return f.focused(); })
      .summary({"text", "enabled"});
}

ENGINE_REGISTER(Button);
ENGINE_REGISTER(EventTrigger);
ENGINE_REGISTER(Slider);
ENGINE_REGISTER(InputField);

}  // namespace engine
