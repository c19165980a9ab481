#include "localization/language_manager.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "localization/text_manager.h"
#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "platform/ui/graphic.h"
#include "prefs/access.h"
#include "prefs/keys.h"
#include "shocker/sound_manager.h"

namespace {

constexpr std::array<std::string_view, 4> kLanguageCodes = {"en", "es", "de", "pt"};
constexpr int kSelectedLook = 0;
constexpr int kUnselectedLook = 1;

bool IsLanguageNumber(int n) { return n >= 0 && n < static_cast<int>(kLanguageCodes.size()); }

// Turns a bad index into an exception that names the field, where plain indexing would be
// undefined. The sign is tested before the cast, because -1 as size_t would be a huge number.
template <class T>
const T& Entry(const std::vector<T>& list, int index, const char* field) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    throw std::out_of_range(std::string("LanguageManager.") + field + " has no element " + std::to_string(index));
  }
  return list[static_cast<size_t>(index)];
}

}  // namespace

engine::GameObject& LanguageManager::Row(int num) const { return *Entry(LanguagesObjects, num, "LanguagesObjects"); }

engine::GameObject& LanguageManager::Check(int num) const { return *Entry(checksForLanguage, num, "checksForLanguage"); }

void LanguageManager::SetLook(int num, int look) const {
  auto* image = Row(num).GetComponent<engine::Image>();
  if (!image) throw engine::MissingObject("language row " + std::to_string(num) + " has no Image");
  image->sprite = Entry(spritesForlanguage, look, "spritesForlanguage");
}

void LanguageManager::CheckLanguageOnStart() {
  int n = prefs::ReadInt(prefs(), prefs::kLanguageNumber);
  // A stored number from elsewhere that names no row means English, rather than a row past the end.
  if (!IsLanguageNumber(n)) n = 0;
  // The interface shows the stored language code: the host activity may have stored one (its
  // language hint) without a number. The panel ticks that language and keeps the number in step,
  // instead of writing the number's code over the language on screen.
  const std::string shown = prefs().GetString(std::string(prefs::kLanguage), "");  // none stored: the number decides
  for (size_t code = 0; code < kLanguageCodes.size(); ++code) {
    if (shown != kLanguageCodes[code] || static_cast<int>(code) == n) continue;
    n = static_cast<int>(code);
    prefs().SetInt(std::string(prefs::kLanguageNumber), n);
  }
  lastTurnedON = n;
  numberToSet = n;

  startPosition = Row(0).transform().localPosition();
  endPosition = Row(n).transform().localPosition();

  for (size_t i = 0; i < LanguagesObjects.size(); ++i) Check(static_cast<int>(i)).SetActive(false);
  Check(n).SetActive(true);

  SetLook(n, kSelectedLook);

  Row(n).transform().SetLocalPosition(startPosition);
  Row(0).transform().SetLocalPosition(endPosition);

  SetLanguageString();
}

void LanguageManager::TurnOnOffLanguages(int num) {
  SoundManager::instance->PlayEffect(EffectClip::Click);
  // Checked before anything changes, so a bad number leaves the panel as it was.
  Row(num);
  Check(num);
  numberToSet = num;
  if (num == lastTurnedON) return;

  for (size_t i = 0; i < LanguagesObjects.size(); ++i) {
    SetLook(static_cast<int>(i), kUnselectedLook);
    Check(static_cast<int>(i)).SetActive(false);
  }
  SetLook(num, kSelectedLook);
  Check(num).SetActive(true);

  endPosition = Row(num).transform().localPosition();
  Row(lastTurnedON).transform().SetLocalPosition(endPosition);
  Row(num).transform().SetLocalPosition(startPosition);

  // The code and the row are saved together, once both are set: a save between them could be
  // the last thing a killed run did, leaving the next start with the two out of step.
  StoreLanguageCode();

  engine::Preferences& store = prefs();
  const std::string code = store.GetString(std::string(prefs::kLanguage), std::string(prefs::kLanguageDefault));
  TextManager::SetLanguage(engine(), "local_" + code);

  lastTurnedON = num;
  store.SetInt(std::string(prefs::kLanguageNumber), num);
  store.Save();
}

void LanguageManager::StoreLanguageCode() {
  if (!IsLanguageNumber(numberToSet)) return;
  prefs().SetString(std::string(prefs::kLanguage), std::string(kLanguageCodes[static_cast<size_t>(numberToSet)]));
}

void LanguageManager::SetLanguageString() {
  if (!IsLanguageNumber(numberToSet)) return;
  StoreLanguageCode();
  prefs().Save();
}

void LanguageManager::Register(engine::ClassBuilder<LanguageManager>& c) {
  c.field("LanguagesObjects", &LanguageManager::LanguagesObjects);
  c.field("spritesForlanguage", &LanguageManager::spritesForlanguage);
  c.field("checksForLanguage", &LanguageManager::checksForLanguage);
  c.field("startPosition", &LanguageManager::startPosition);
  c.field("endPosition", &LanguageManager::endPosition);
  c.field("lastTurnedON", &LanguageManager::lastTurnedON);
  c.field("numberToSet", &LanguageManager::numberToSet);
  c.op("CheckLanguageOnStart", &LanguageManager::CheckLanguageOnStart);
  c.op("TurnOnOffLanguages", &LanguageManager::TurnOnOffLanguages);
  c.op("SetLanguageString", &LanguageManager::SetLanguageString);
}

ENGINE_REGISTER(LanguageManager);
