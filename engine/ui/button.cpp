#include "engine/ui/button.h"

#include "engine/ui/layout_fields.h"

namespace engine::ui {

std::unique_ptr<Component> Button::fromLayout(const ComponentSpec& spec) {
  checkKnownFields(spec, {"interactable", "disabledColor"});
  auto button = std::make_unique<Button>();
  button->readSelectableFields(spec);
  return button;
}

bool Button::click() {
  if (!isInteractable()) return false;
  onClick.invoke();
  return true;
}

}  // namespace engine::ui
