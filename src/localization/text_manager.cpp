/*
 * Fills one process-wide text table from a language file and answers key lookups from it.
 * SetLanguage tries the wanted file and then the fallback; LoadLanguage parses the text, cuts
 * overlong entries and re-shows the labels, whose OnEnable then reads the table through GetText.
 * The table must therefore be complete before the labels are refreshed. A file that isn't found
 * leaves the previous table in place.
 */
#include "localization/text_manager.h"

#include <algorithm>
#include <vector>

#include "localization/tx_loc.h"
#include "platform/application/app_services.h"
#include "platform/application/services_of.h"
#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "platform/ui/graphic.h"
#include "prefs/keys.h"

std::optional<localization::TextTable> TextManager::textTable;
engine::Ref<TextManager> TextManager::Instance1;

namespace {

// Re-shows every active label so that it takes the new texts: its parent is hidden and shown
// again, which also re-enables whatever else sits under that parent. A label at the top level
// has no parent and is re-shown itself.
void RefreshLabels(engine::Engine& e) {
  // Targets are gathered first and toggled afterwards, since toggling runs enable handlers that
  // may change the components being walked.
  std::vector<engine::Ref<engine::GameObject>> toReshow;
  for (engine::Component* c : e.OrderedComponents()) {
    auto* label = dynamic_cast<tx_LOC*>(c);
    // A label that is off now needs no refresh: it reads the table when it is next enabled.
    if (!label || !label->isActiveAndEnabled()) continue;
    engine::GameObject& object = label->gameObject();
    engine::GameObject* target = object.parent() ? object.parent() : &object;
    // Labels often share a parent; three under one parent cause a single hide and show.
    if (std::find(toReshow.begin(), toReshow.end(), engine::Ref<engine::GameObject>(target)) == toReshow.end()) {
      toReshow.emplace_back(target);
    }
  }
  for (const auto& target : toReshow) {
    // An earlier re-show may have changed the hierarchy; leave alone what is gone or hidden now.
    if (!target || !target->activeInHierarchy()) continue;
    // Hiding first makes the show count as an enable, which is what runs tx_LOC::OnEnable.
    target->SetActive(false);
    target->SetActive(true);
  }
}

}  // namespace

void TextManager::Awake() {
  if (engine::ClaimSlot(Instance1, *this)) {
    engine().DontDestroyOnLoad(gameObject());
    return;
  }
  engine().Destroy(gameObject());
}

void TextManager::Start() {
  const std::string code =
      prefs().GetString(std::string(prefs::kLanguage), std::string(prefs::kLanguageDefault));
  SetLanguage(engine(), "local_" + code);
}

void TextManager::SetLanguage(engine::Engine& engine, const std::string& lang) {
  // The second result is ignored: if the fallback is missing too, the table stays as it was.
  if (!LoadLanguage(engine, lang)) LoadLanguage(engine, std::string(localization::kFallbackLanguageFile));
}

bool TextManager::LoadLanguage(engine::Engine& engine, const std::optional<std::string>& filename) {
  // Called for its side effect, so that a manager exists even when the load below fails.
  GetInstance(engine);
  if (!filename) {
    // No refresh follows, so labels keep their present text until they are next enabled and then
    // show their keys.
    textTable.reset();
    return false;
  }
  const std::string path = std::string(localization::kLanguageFolder) + *filename;
  engine.log().Log(path);
  std::optional<std::string> text;
  if (localization::IsShippedLanguageFile(*filename)) text = application::ServicesOf(engine).LoadTextResource(path);
  if (!text) {
    engine.log().Log(path + ": no such language file");
    return false;
  }
  engine.log().Log(path + ": loaded " + std::to_string(text->size()) + " bytes");
  // Parsing cannot fail, so the table never holds half a language.
  if (!textTable) textTable.emplace();
  // Without this, keys missing from the new file would keep the old language's text instead of
  // showing as the key.
  textTable->clear();
  localization::ParseLanguageFile(*text, *textTable);
  for (auto& [key, value] : *textTable) {
    // Only the length of the bounded text is used: if 100 of 130 bytes are kept, the entry is
    // resized to 100. This precedes the refresh so that no label shows the uncut text.
    const size_t kept = engine::BoundedText(value).size();
    if (kept == value.size()) continue;
    engine.log().Warning(path + ": the text of \"" + key + "\" is " + std::to_string(value.size()) +
                         " bytes long; cut to " + std::to_string(kept));
    value.resize(kept);
  }
  RefreshLabels(engine);
  return true;
}

std::optional<std::string> TextManager::GetText(const std::optional<std::string>& key) {
  if (!key) return std::nullopt;
  if (textTable) {
    if (auto it = textTable->find(*key); it != textTable->end()) return it->second.empty() ? *key : it->second;
  }
  return key;
}

TextManager& TextManager::GetInstance(engine::Engine& engine) {
  if (!Instance1) engine.CreateObject("_LNG").AddComponent<TextManager>();
  // Instance1 isn't assigned in this function; the dereference relies on the new component's Awake
  // having claimed the slot by now.
  return *Instance1;
}

void TextManager::CallSetLanguage(const std::string& lang) { SetLanguage(engine(), lang); }
bool TextManager::CallLoadLanguage(const std::string& filename) { return LoadLanguage(engine(), filename); }
// The dereference holds because GetText is empty only for an absent key, and a key is given here.
std::string TextManager::CallGetText(const std::string& key) { return *GetText(key); }

void TextManager::Register(engine::ClassBuilder<TextManager>& c) {
  c.instanceSlot(&Instance1);
  c.op("SetLanguage", &TextManager::CallSetLanguage);
  c.op("LoadLanguage", &TextManager::CallLoadLanguage);
  c.op("GetText", &TextManager::CallGetText);
}

ENGINE_REGISTER(TextManager);
