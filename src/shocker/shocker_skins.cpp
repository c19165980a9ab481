// The skin editor's first-frame steps of the shocker controller. A model carries the editor
// when its scene data gives it a skin scroll view (`content`); a model without one has no
// skins to hide, attach or restore.

#include <functional>
#include <map>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/storage/preferences.h"
#include "platform/ui/graphic.h"
#include "prefs/formats.h"
#include "shocker/shocker_manager.h"
#include "shocker/sound_manager.h"

namespace {
// The scroll view must hold at least this many entries, and skins must not be longer, since
// HideHighlights indexes skinsLight by skin.
constexpr size_t kSkinEntries = 21;

// A null skin clears the texture; an object without a RawImage throws, so callers may use that
// component afterwards.
void ShowSkinTexture(engine::GameObject& image, const engine::SpritePtr& skin) {
  engine::RawImage* raw = image.GetComponent<engine::RawImage>();
  if (!raw) throw engine::MissingObject("\"" + image.name() + "\" has no texture-showing image");
  raw->texture = skin ? skin->texture() : nullptr;
}
}  // namespace

void ShockerManager::TurnOffSkinPartsOfShocker() {
  for (auto& image : skinPartsOfShocker) image->SetActive(false);
}

void ShockerManager::AttachSkinLightToScriptUsingCode() {
  if (!content.IsSet()) return;
  // Emptied first so that a second call leaves 21 lights and not 42.
  skinsLight.clear();
  for (size_t j = 0; j < kSkinEntries; ++j) skinsLight.emplace_back(content->GetChild(j)->GetChild(0));
}

// Restores what SkinButton stored. Skin 0 stands for the bare part: it switches the image and the
// overlay off, while skin 3 on part 2 shows both with that texture. A part with nothing stored
// stays hidden, as Start left it.
void ShockerManager::CheckSkinIsSelectedOnStart() {
  if (!content.IsSet()) return;
  for (int p = 0; p < 4; ++p) {
    for (size_t s = 0; s < skins.size(); ++s) {
      if (prefs().GetInt(prefs::WhichSelectedKey(WhichShocker, p, static_cast<int>(s)), 0) != 1) continue;
      engine::GameObject& image = *skinPartsOfShocker.at(static_cast<size_t>(p));
      ShowSkinTexture(image, skins[s]);
      const bool dressed = s != 0;
      image.SetActive(dressed);
      partsOfShocker.at(static_cast<size_t>(p))->SetActive(dressed);
      if (dressed) log().Log("sssss   " + std::to_string(p) + "   " + std::to_string(s));
    }
  }
}

bool ShockerManager::Selected(int part, int skin) {
  return prefs().GetInt(prefs::WhichSelectedKey(WhichShocker, part, skin), 0) == 1;
}

void ShockerManager::HideHighlights() {
  // The loop counts parts but indexes lights, so lights needs at least one entry per part or at()
  // throws.
  for (size_t j = 0; j < partsOfShocker.size(); ++j) lights.at(j)->SetActive(false);
  for (size_t j = 0; j < skins.size(); ++j) skinsLight.at(j)->SetActive(false);
}

void ShockerManager::PartButton(int part, bool& firstClick) {
  if (AnimationForEnd || AnimationForStart) return;
  SoundManager::instance->PlayEffect(EffectClip::Click);
  if (!firstClick) {
    if (!animationFirstTimeBack) {
      animator->Play("SkinBack");
      animationFirstTimeFurther = false;
      animationFirstTimeBack = true;
    }
    HideHighlights();
    firstClick = true;
    return;
  }
  numberOfShockerPart = part;
  // The other buttons open again on their next press.
  bool* flags[] = {&firstClick1, &firstClick2, &firstClick3, &firstClick4};
  for (bool* f : flags) {
    if (f != &firstClick) *f = true;
  }
  if (!animationFirstTimeFurther) {
    animator->Play("SkinAnimation");
    animationFirstTimeFurther = true;
    animationFirstTimeBack = false;
  }
  HideHighlights();
  for (size_t s = 0; s < skins.size(); ++s) {
    if (!Selected(part, static_cast<int>(s))) continue;
    skinsLight.at(s)->SetActive(true);
    partsOfShocker.at(static_cast<size_t>(part))->SetActive(s != 0);
  }
  lights.at(static_cast<size_t>(part))->SetActive(true);
  collorElectricity = false;
  SomeButtonIsOn = true;
  firstClick = false;
}

void ShockerManager::SkinButton(int numberOfskin) {
  const int p = numberOfShockerPart;
  const int n = numberOfskin;
  if (SomeButtonIsOn) {
    SoundManager::instance->PlayEffect(EffectClip::Switch);
    for (size_t j = 0; j < skins.size(); ++j) {
      if (static_cast<int>(j) != n && Selected(p, static_cast<int>(j))) skinsLight.at(j)->SetActive(false);
    }
    skinsLight.at(static_cast<size_t>(n))->SetActive(true);
    engine::GameObject& image = *skinPartsOfShocker.at(static_cast<size_t>(p));
    engine::GameObject& overlay = *partsOfShocker.at(static_cast<size_t>(p));
    if (n != 0) {
      ShowSkinTexture(image, skins.at(static_cast<size_t>(n)));
      engine::RawImage* raw = image.GetComponent<engine::RawImage>();
      raw->color = {raw->color.r, raw->color.g, raw->color.b, 150.0f / 255.0f};
      image.SetActive(true);
      overlay.SetActive(true);
    } else {
      image.SetActive(false);
      overlay.SetActive(false);
    }
  }
  for (size_t j = 0; j < skins.size(); ++j) prefs().SetInt(prefs::WhichSelectedKey(WhichShocker, p, static_cast<int>(j)), 0);
  prefs().SetInt(prefs::WhichSelectedKey(WhichShocker, p, n), 1);
  prefs().Save();
}

namespace {

// The stored keys carry no separators, so model 12 part 1 skin 5 and model 1 part 2 skin 15
// spell the same key and would overwrite each other's choice. Shipped scenes must not contain
// two skin editors whose keys meet; the loader refuses them and names both.
void CheckSkinKeys(const std::vector<std::unique_ptr<engine::GameObject>>& roots) {
  struct Owner {
    std::string path;
    int part, skin;
  };
  std::map<std::string, Owner> seen;
  // A std::function because the lambda has to call itself for the children.
  std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
    for (auto* s : o.GetComponents<ShockerManager>()) {
      if (!s->content.IsSet()) continue;  // no skin editor on this model
      for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < static_cast<int>(s->skins.size()); ++k) {
          const std::string key = prefs::WhichSelectedKey(s->WhichShocker, p, k);
          // try_emplace keeps the first owner of a key, which lets the error name both sides. A
          // repeat under the same object path is let through.
          auto [it, added] = seen.try_emplace(key, Owner{o.Path(), p, k});
          if (!added && it->second.path != o.Path()) {
            throw engine::SceneError("the skin key " + key + " of \"" + o.Path() + "\" (part " + std::to_string(p) +
                                     ", skin " + std::to_string(k) + ") is also the key of \"" + it->second.path +
                                     "\" (part " + std::to_string(it->second.part) + ", skin " +
                                     std::to_string(it->second.skin) + ")");
          }
        }
      }
    }
    for (auto& child : o.children()) walk(*child);
  };
  for (auto& root : roots) walk(*root);
}

// The initialiser does the registering, before any scene is checked; the value itself is not read.
[[maybe_unused]] const bool kSkinKeysChecked = engine::AddSceneCheck(CheckSkinKeys);

}  // namespace
