#pragma once
// A localized label: shows the current language's text for its key in the Text beside it,
// each time it becomes enabled (the text manager re-shows labels after loading a language).

#include <string>

#include "platform/engine/registry.h"

class tx_LOC : public engine::Component {
 public:
  std::string STRING;  // the text key

  void OnEnable() override;
  // Puts the current text of STRING into the label's Text.
  void Refresh();

  static void Register(engine::ClassBuilder<tx_LOC>& c);
};
