/*
 * Copies the table's text for STRING into the Text on the same object at each enable, which is how
 * a newly loaded language reaches the screen.
 */
#include "localization/tx_loc.h"

#include "localization/text_manager.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"

void tx_LOC::OnEnable() { Refresh(); }

void tx_LOC::Refresh() {
  auto* label = gameObject().GetComponent<engine::Text>();
  if (!label) throw engine::MissingObject("tx_LOC on \"" + gameObject().Path() + "\" has no Text to show");
  // STRING is never absent, so a key without a text shows as itself.
  label->text = TextManager::GetText(STRING).value_or(std::string());
}

void tx_LOC::Register(engine::ClassBuilder<tx_LOC>& c) {
  c.field("STRING", &tx_LOC::STRING);
  c.op("Refresh", &tx_LOC::Refresh);
  c.summary({"STRING"});
}

ENGINE_REGISTER(tx_LOC);
