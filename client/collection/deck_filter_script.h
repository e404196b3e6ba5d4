// DeckFilterScript: one filter toggle of the deck page. It carries the index of the filter it
// sets ("idFilter" in the layout, 0..16; see deck_rules.h) and reports every change of its
// Toggle to the DeckEditScript that contains it. Main thread only.
#pragma once

#include <memory>

#include "engine/scene/component.h"

namespace engine {
struct ComponentEntry;
}

namespace quorlin {

class DeckFilterScript : public engine::Behaviour {
 public:
  static std::unique_ptr<engine::Component> fromLayout(const engine::ComponentEntry& entry);
  std::string typeName() const override { return "DeckFilterScript"; }

  int idFilter = 0;

  // AddFilter(isFiltered, idFilter) on the editor above.
  void Filter(bool isFiltered);
  // Switches the toggle off (and so the filter).
  void switchOff();

  void awake() override;
};

}  // namespace quorlin
