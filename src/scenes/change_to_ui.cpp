#include "scenes/change_to_ui.h"

#include <exception>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/world.h"

namespace {

// Anchors at the parent's corners, no offsets: the object covers its parent exactly.
void FillParent(engine::Transform& t) {
  engine::RectLayout& r = t.rect();
  r.anchoredPosition = {0, 0};
  t.SetLocalScale({1, 1, 1});
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 0.5f};
  r.sizeDelta = {0, 0};
}

// "Button" on its own or as the first "_"-separated word ("Button_Play"), never inside a
// word ("PlayButton") or abbreviated ("Btn_Play").
bool NamesAButton(const std::string& name) { return name.substr(0, name.find('_')) == "Button"; }

}  // namespace

void ChangeToUi::CreateIt() {
  transform().MakeRect();
  FillParent(transform());
  SetIt(transform());
  engine().Destroy(*this);
}

void ChangeToUi::SetIt(engine::Transform& Parent) {
  // Held by handle: callbacks run by the steps below may destroy objects, and a handle then
  // fails loudly instead of reading freed state.
  const engine::Ref<engine::GameObject> parent(Parent.gameObject());
  for (size_t i = 0; i < parent->childCount(); ++i) {
    const engine::Ref<engine::GameObject> child(parent->GetChild(i));
    engine::Transform& t = child->transform();
    t.MakeRect();
    engine::RectLayout& r = t.rect();
    r.anchoredPosition = r.anchoredPosition * 100;
    r.sizeDelta = r.sizeDelta * 100;

    const std::string path = child->Path();
    try {
      if (auto* renderer = child->GetComponent<engine::SpriteRenderer>()) {
        auto* image = child->AddComponent<engine::Image>();
        image->sprite = renderer->sprite;
        image->preserveAspect = true;
        engine().Destroy(*renderer);
      } else {
        FillParent(child->transform());
      }
      if (child->childCount() > 0) SetIt(child->transform());
      if (NamesAButton(child->name())) child->AddComponent<engine::Button>();
    } catch (const std::exception& e) {
      // One bad child must not stop the rest of the hierarchy from converting.
      log().Warning("ChangeToUi: \"" + path + "\" was not fully converted: " + e.what());
    }
  }

  // Reverse the children: move the current first one to the end of the part not yet placed.
  const int count = static_cast<int>(parent->childCount());
  for (int i = 0; i <= count - 2; ++i) parent->GetChild(0)->SetSiblingIndex(count - 1 - i);
}

void ChangeToUi::Register(engine::ClassBuilder<ChangeToUi>& c) { c.op("CreateIt", &ChangeToUi::CreateIt); }

ENGINE_REGISTER(ChangeToUi);
