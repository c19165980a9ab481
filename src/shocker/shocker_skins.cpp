// The skin editor's first-frame steps of the shocker controller. A model carries the editor
// when its scene data gives it a skin scroll view (`content`); a model without one has no
// skins to hide, attach or restore.

#include <string>

#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "platform/ui/graphic.h"
#include "prefs/formats.h"
#include "shocker/shocker_manager.h"

namespace {
constexpr size_t kSkinEntries = 21;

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
  skinsLight.clear();
  for (size_t j = 0; j < kSkinEntries; ++j) skinsLight.emplace_back(content->GetChild(j)->GetChild(0));
}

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
