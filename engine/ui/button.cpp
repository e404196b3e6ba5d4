/*
 * Builds a button from its layout entry and runs its listeners on a click, unless the control is
 * refusing input.
 */
#include "engine/ui/button.h"

#include "engine/ui/layout_fields.h"

namespace engine::ui {

std::unique_ptr<Component> Button::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry, {"interactable", "disabledColor"});
  auto button = std::make_unique<Button>();
  button->readSelectableFields(entry);
  return button;
}

bool Button::click() {
  if (!isInteractable()) return false;
  onClick.invoke();
  return true;
}

}  // namespace engine::ui
