// CanvasGroup: settings a node hands down to its whole subtree. `alpha` multiplies the
// opacity of everything drawn below it; `interactable` false makes every control below it
// refuse input; `blocksRaycasts` false lets pointer hits pass through the subtree (a dragged
// card lets the drop reach the slot under it). `ignoreParentGroups` stops the groups above
// from counting. Layout type "CanvasGroup" with the fields of the same names.
#pragma once

#include "engine/scene/component.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "CanvasGroup"; }
  void describe(nlohmann::json& out) const override;
};

// What the canvas groups on `node` and its ancestors say (enabled groups only).
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState groupState(const Node& node);

}  // namespace engine::ui
