#pragma once
// The text manager: holds the text table of the current language, loads language files into
// it and refreshes the localized labels on screen after a load.
//
// The table and the persistent manager are process-wide. The first manager created keeps its
// object across scene changes; any later one destroys its own object. Code that needs a manager
// and finds none gets a new object "_LNG" with one (GetInstance).
//
// The static operations take the engine they work on: the labels to refresh, the text
// resources and the object GetInstance may create all live there.

#include <optional>
#include <string>

#include "localization/language_file.h"
#include "platform/engine/registry.h"

namespace engine {
class Engine;
}

class TextManager : public engine::Component {
 public:
  // Absent until the first load that found its file; emptied by every such load.
  static std::optional<localization::TextTable> textTable;
  static engine::Ref<TextManager> Instance1;

  void Awake() override;
  // Loads "local_" + the stored "Language" (default "en").
  void Start() override;

  // Loads the file, or "local_en" when that fails.
  static void SetLanguage(engine::Engine& engine, const std::string& lang);
  // True when the file was found and loaded. An absent name clears the table. Only the
  // shipped file names reach the text resources; any other name counts as a missing file.
  static bool LoadLanguage(engine::Engine& engine, const std::optional<std::string>& filename);
  // The key's text in the current language; the key itself when the table has none (or an
  // empty one); absent for an absent key.
  static std::optional<std::string> GetText(const std::optional<std::string>& key);
  // The persistent manager, created on an object "_LNG" when there is none.
  static TextManager& GetInstance(engine::Engine& engine);
  static TextManager& Instance(engine::Engine& engine) { return GetInstance(engine); }

  static void Register(engine::ClassBuilder<TextManager>& c);

 private:
  // The static operations on this manager's engine, for bindings and the driver.
  void CallSetLanguage(const std::string& lang);
  bool CallLoadLanguage(const std::string& filename);
  std::string CallGetText(const std::string& key);
};
