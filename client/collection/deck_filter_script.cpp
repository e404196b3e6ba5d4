/*
 * Links a layout toggle to the deck editor that encloses it. The filter index is read and
 * range-checked when the layout is loaded; after that, a change of the toggle climbs the parent
 * chain to the nearest DeckEditScript, which records it.
 */
#include "client/collection/deck_filter_script.h"

#include "client/collection/deck_edit_script.h"
#include "client/collection/deck_rules.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/ui/toggle.h"

namespace quorlin {

std::unique_ptr<engine::Component> DeckFilterScript::fromLayout(
    const engine::ComponentEntry& entry) {
  auto script = std::make_unique<DeckFilterScript>();
  auto it = entry.fields.find("idFilter");
  if (it == entry.fields.end() || !it->is_number_integer())
    entry.fail("DeckFilterScript needs an integer \"idFilter\"");
  script->idFilter = it->get<int>();
  // The limits match the Filters array, so 16 is the last index accepted.
  if (script->idFilter < 0 || script->idFilter >= deck::kFilterCount)
    entry.fail("\"idFilter\" must be 0..16");
  return script;
}

void DeckFilterScript::awake() {
  if (auto* toggle = node().getComponent<engine::ui::Toggle>())
    toggle->onValueChanged.add([this](bool on) { Filter(on); });
}

void DeckFilterScript::Filter(bool isFiltered) {
  // With no editor above, the loop runs out and the change is dropped.
  for (engine::Node* n = node().parent(); n; n = n->parent())
    if (auto* editor = n->getComponent<DeckEditScript>()) {
      editor->AddFilter(isFiltered, idFilter);
      return;
    }
}

void DeckFilterScript::switchOff() {
  if (auto* toggle = node().getComponent<engine::ui::Toggle>()) toggle->setIsOn(false);
}

}  // namespace quorlin
