#pragma once
// The language panel: one row per interface language (number 0 English, 1 Spanish, 2 German,
// 3 Portuguese). The selected row wears the selected look, shows its check mark and sits in
// the panel's top slot; choosing a row stores the language, reloads the texts and swaps the
// chosen row into the top slot.
//
// The stored pair "LanguageNumber" / "Language" is kept in step here: every start of the panel
// writes "Language" from "LanguageNumber", every choice writes both.

#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/ui/texture.h"

class LanguageManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> LanguagesObjects;  // the rows, by language number; each has an Image
  std::vector<engine::SpritePtr> spritesForlanguage;              // 0 the selected look, 1 the unselected one
  std::vector<engine::Ref<engine::GameObject>> checksForLanguage;  // each row's check mark
  engine::Vec3 startPosition{};  // the top slot: row 0's local position when the panel starts
  engine::Vec3 endPosition{};    // the slot a row is moved out of
  int lastTurnedON = 0;
  int numberToSet = 0;

  void Start() override { CheckLanguageOnStart(); }

  void CheckLanguageOnStart();
  void TurnOnOffLanguages(int num);
  // Stores the code of numberToSet under "Language" and saves; nothing for an unknown number.
  void SetLanguageString();

  static void Register(engine::ClassBuilder<LanguageManager>& c);

 private:
  engine::GameObject& Row(int num) const;
  engine::GameObject& Check(int num) const;
  void SetLook(int num, int look) const;
  // SetLanguageString without the save.
  void StoreLanguageCode();
};
