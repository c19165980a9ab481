// The draw list's order: screen canvases by sort order, and within one order the hierarchy's
// order, however the layers are interleaved in the hierarchy and however many there are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/draw_list.h"
#include "ui_fixture.h"

namespace {

struct OrderCase {
  const char* name;
  std::vector<int> canvasOrders;  // one top-level canvas each, in hierarchy order, with two images
  std::vector<std::string> drawn;  // images back to front
};

class DrawOrder : public UiTest {
 protected:
  std::vector<std::string> Drawn() {
    std::vector<std::string> names;
    for (const engine::DrawItem& item : engine::BuildDrawList(*engine_)) names.push_back(item.component->gameObject().name());
    return names;
  }
};

TEST_F(DrawOrder, LayersGoBySortOrderAndKeepTheHierarchysOrderWithinOne) {
  canvasObject_->SetActive(false);
  const OrderCase cases[] = {
      {"in order already", {0, 1}, {"c0a", "c0b", "c1a", "c1b"}},
      {"interleaved", {2, 0, 2, 1}, {"c1a", "c1b", "c3a", "c3b", "c0a", "c0b", "c2a", "c2b"}},
      {"negative orders", {0, -3}, {"c1a", "c1b", "c0a", "c0b"}},
      {"more layers than a few",
       {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 4},
       {"c9a", "c9b", "c8a", "c8b", "c7a", "c7b", "c6a", "c6b", "c5a", "c5b", "c10a", "c10b", "c4a", "c4b", "c3a",
        "c3b", "c2a", "c2b", "c1a", "c1b", "c0a", "c0b"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<engine::GameObject*> made;
    for (size_t i = 0; i < c.canvasOrders.size(); ++i) {
      const std::string name = "c" + std::to_string(i);
      engine::GameObject& root = engine_->CreateObject(name);
      root.AddComponent<engine::Canvas>()->sortingOrder = c.canvasOrders[i];
      for (const char* part : {"a", "b"}) engine_->CreateObject(name + part, &root).AddComponent<engine::Image>();
      made.push_back(&root);
    }
    EXPECT_EQ(Drawn(), c.drawn);
    for (engine::GameObject* o : made) engine_->Destroy(*o);
    Frame();
  }
}

}  // namespace
