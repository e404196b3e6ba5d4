/*
 * Works out whether a control takes input afresh at each call, so the tint and the described state
 * follow changes to nodes and groups.
 */
#include "engine/ui/selectable.h"

#include <nlohmann/json.hpp>

#include "engine/scene/node.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_fields.h"

namespace engine::ui {

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupState(node()).interactable;
}

Color Selectable::tint() const { return isInteractable() ? Color{} : disabledColor; }

void Selectable::describe(nlohmann::json& out) const { out["interactable"] = isInteractable(); }

void Selectable::readSelectableFields(const ComponentEntry& entry) {
  interactable = boolField(entry, "interactable", true);
  // The current colour is the default, so a value set beforehand survives a missing field.
  disabledColor = colorField(entry, "disabledColor", disabledColor);
}

}  // namespace engine::ui
