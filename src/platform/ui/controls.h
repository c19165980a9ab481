#pragma once
// Interface controls: buttons, press/release/drag/click triggers, sliders and text fields.
// Their bindings call registered operations of the scene's components.

#include <string>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"

namespace engine {

// Where a pointer is within an object's rect, as fractions of its width and height.
Vec2 PointerInRect(GameObject& object, const PointerEvent& e);

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  std::vector<BindingPtr> onClick;
  bool interactable = true;
  Ref<Graphic> targetGraphic;       // tinted while pressed
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};

  void Awake() override { transform().MakeRect(); }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void Click();  // as a click would, for keyboard and tools
  bool pressed() const { return pressed_; }

  static void Register(ClassBuilder<Button>& c);

 private:
  bool pressed_ = false;
  Color normal_{1, 1, 1, 1};
};

// Binds the raw pointer events of any object (a button that acts on press and release).
class EventTrigger : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler,
                     public DragHandler {
 public:
  std::vector<BindingPtr> pointerDown, pointerUp, click, drag;

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  static void Register(ClassBuilder<EventTrigger>& c);
};

class Slider : public Component, public PointerDownHandler, public DragHandler {
 public:
  enum Direction { kLeftToRight = 0, kRightToLeft = 1, kBottomToTop = 2, kTopToBottom = 3 };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  int direction = kLeftToRight;
  Ref<GameObject> fillRect;    // stretched from the start to the value
  Ref<GameObject> handleRect;  // placed at the value
  std::vector<BindingPtr> onValueChanged;

  float value() const { return value_; }
  // Kept within the range; a change runs the value-changed bindings once the slider is in the world.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  void Awake() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  static void Register(ClassBuilder<Slider>& c);

 private:
  void UpdateVisuals();
  void SetFromPointer(const PointerEvent& e);
  float Clamp(float v) const;
  float value_ = 0;
};

// A one-line text field. A click focuses it; typed characters go to the focused field.
class InputField : public Component, public PointerClickHandler {
 public:
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;
  std::vector<BindingPtr> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& text);
  bool focused() const { return focused_; }

  void Awake() override;
  void OnPointerClick(const PointerEvent& e) override;
  void Type(const std::string& utf8);  // characters typed while focused
  void Backspace();
  void EndEdit();
  static void Register(ClassBuilder<InputField>& c);
  static Ref<InputField> focusedField;

 private:
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
