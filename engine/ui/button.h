// Button: runs its onClick listeners when tapped (or clicked by automation) while it takes
// input. Layout type "Button": "interactable", "disabledColor".
#pragma once

#include "engine/ui/listeners.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Button : public Selectable, public ClickHandler {
 public:
  Listeners<> onClick;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "Button"; }
  // Runs the listeners when the button takes input; returns whether it did.
  bool click();
  void onPointerClick(const PointerEvent&) override { click(); }
};

}  // namespace engine::ui
