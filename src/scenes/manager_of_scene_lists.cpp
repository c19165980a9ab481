#include "scenes/manager_of_scene.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ads/native_interstitial.h"
#include "platform/application/services_of.h"
#include "platform/storage/preferences.h"
#include "platform/ui/scroll.h"
#include "platform/ui/world.h"
#include "prefs/access.h"
#include "prefs/formats.h"
#include "prefs/keys.h"
#include "scenes/selection_names.h"

// The selection scenes' manager: building a list in the install's own stored order, the ad
// tiles among the model tiles, and the tiles' touches under a full-screen ad.

using namespace selection_scenes;

// ---------------------------------------------------------------- list building

std::vector<int> ManagerOfScene::ShuffleRegularGuns(int length) {
  std::vector<int> a(static_cast<size_t>(length < 0 ? 0 : length));
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int>(i);
  for (int i = 0; i + 1 < length; ++i) {
    const int j = random().Range(i, length);
    std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
  }
  return a;
}

std::vector<engine::Ref<engine::GameObject>>& ManagerOfScene::Locks() { return scenes().IsLoaded(kSkinList) ? LockPanelSkin : LockPanel; }

// The stored order when it fits the templates; otherwise a new one, stored and saved. A
// damaged order would leave the list half built and the rest of the first frame undone.
std::vector<int> ManagerOfScene::StoredOrder(std::string_view flagKey, std::string_view orderKey, int n) {
  engine::Preferences& store = prefs();
  if (prefs::ReadInt(store, flagKey) != 0) {
    const std::string text = store.GetString(std::string(orderKey), std::string(prefs::kTextDefault));
    prefs::ListOrderParse parsed = prefs::ParseListOrder(text);
    if (parsed.ok() && prefs::IsPermutation(parsed.order, n)) return parsed.order;
    log().Warning("Stored order \"" + std::string(orderKey) + "\" (" + text + ") is not an order of the " + std::to_string(n) +
                  " tiles; a new order replaces it");
  }
  std::vector<int> order = ShuffleRegularGuns(n);
  store.SetString(std::string(orderKey), prefs::ListOrderToText(order));
  prefs::WriteInt(store, flagKey, 1);
  store.Save();
  return order;
}

engine::GameObject* ManagerOfScene::TileInstance(int templateIndex) const {
  if (templateIndex < 0 || static_cast<size_t>(templateIndex) >= shockersArray.size()) return nullptr;
  engine::GameObject* original = shockersArray[static_cast<size_t>(templateIndex)].get();
  if (!original) return nullptr;
  return engine().Find(original->name() + "(Clone)");
}

void ManagerOfScene::CheckShuffleOnStart() {
  std::vector<int>* order;
  std::vector<engine::Ref<engine::GameObject>>* locks;
  const int n = static_cast<int>(shockersArray.size());
  if (scenes().IsLoaded(kRegularList)) {
    shuffledIndices = StoredOrder(prefs::kHasEnteredGame, prefs::kShuffledIndices, n);
    order = &shuffledIndices;
    locks = &LockPanel;
  } else if (scenes().IsLoaded(kSkinList)) {
    shuffledIndicesSkin = StoredOrder(prefs::kHasEnteredGameSkin, prefs::kShuffledIndicesSkin, n);
    order = &shuffledIndicesSkin;
    locks = &LockPanelSkin;
  } else {
    return;  // the main menu has no list
  }

  auto* view = gameObject().GetComponentInChildren<engine::ScrollRect>();
  if (!view || !view->content) throw engine::MissingObject("the list of \"" + gameObject().Path() + "\" has no scrolling view with a content area");
  engine::GameObject& parent = *view->content;

  locks->assign(kLockSlots, engine::Ref<engine::GameObject>());
  for (int i = 0; i < n; ++i) {
    const int t = (*order)[static_cast<size_t>(i)];
    engine::GameObject& copy = engine().Instantiate(*shockersArray[static_cast<size_t>(t)], &parent);
    copy.SetActive(true);
    try {
      engine::GameObject* tile = TileInstance(t);
      if (!tile) continue;
      engine::GameObject* fifth = tile->GetChild(4);
      for (int slot = 0; slot < kLockSlots; ++slot) {
        if (fifth->name() == kLockNames[slot]) (*locks)[static_cast<size_t>(slot)] = engine::Ref<engine::GameObject>(fifth);
      }
    } catch (const std::out_of_range&) {
      // fewer than five children: a tile that is never locked
    }
  }
  SetCommercialsOnPositions();
}

void ManagerOfScene::SetCommercialsOnPositions() {
  ListOfCommercials = Commercials;
  for (size_t k = 0; k < ListOfCommercials.size(); ++k) {
    if (engine::GameObject* tile = ListOfCommercials[k].get()) tile->SetSiblingIndex(21 + 5 * static_cast<int>(k));
  }
  ListOfCommercials.clear();
}

void ManagerOfScene::TurnOnCommercial() {
  for (auto& tile : Commercials) tile->SetActive(true);
  content->transform().rect().sizeDelta = {0, 3030};
}

void ManagerOfScene::CloseInterstitial() { NativeInterstitial::instance->adNativePanel->SetActive(false); }

void ManagerOfScene::TurnOffColidersForCommercials(bool off) {
  for (auto& ref : Commercials) {
    if (!ref) throw engine::MissingObject("an ad tile of the list is gone");
    engine::GameObject& c = *ref->GetChild(0);
    for (const auto& d : c.children()) {
      engine::BoxCollider2D* box = d->GetComponent<engine::BoxCollider2D>();
      if (!box) box = d->GetChild(0)->GetComponent<engine::BoxCollider2D>();
      if (box) box->SetEnabled(!off);
    }
  }
}

