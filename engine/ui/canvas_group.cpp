/*
 * Loads group settings from the layout and works out their combined effect on a node by walking
 * from it up to the root, reading the groups afresh on each call.
 */
#include "engine/ui/canvas_group.h"

#include <nlohmann/json.hpp>

#include "engine/scene/node.h"
#include "engine/ui/layout_fields.h"

namespace engine::ui {

std::unique_ptr<Component> CanvasGroup::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry, {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"});
  auto group = std::make_unique<CanvasGroup>();
  group->alpha = numberField(entry, "alpha", 1);
  group->interactable = boolField(entry, "interactable", true);
  group->blocksRaycasts = boolField(entry, "blocksRaycasts", true);
  group->ignoreParentGroups = boolField(entry, "ignoreParentGroups", false);
  return group;
}

void CanvasGroup::describe(nlohmann::json& out) const {
  out["alpha"] = alpha;
  out["interactable"] = interactable;
  out["blocksRaycasts"] = blocksRaycasts;
}

// Alphas multiply, so 0.5 inside 0.8 gives 0.4, while a single false flag is enough to turn a flag
// off. The walk stops only after all components of a node are read, so a group that ignores its
// parents still combines with others on its own node.
GroupState groupState(const Node& node) {
  GroupState state;
  for (const Node* n = &node; n; n = n->parent()) {
    bool stop = false;
    for (auto& c : n->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (!group || !group->enabled()) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace engine::ui
