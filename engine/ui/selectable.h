// Selectable: the base of the controls (Button, Toggle, Slider, InputField). A control takes
// input only while `interactable` is set, it is enabled on an active node, and no canvas
// group above it says otherwise. When it does not take input the renderer multiplies its
// node's colour by `disabledColor` (the greyed look).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

class Selectable : public Component {
 public:
  bool interactable = true;
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool isInteractable() const;
  // The colour the renderer multiplies the node's colour with: white when it takes input.
  Color tint() const;
  void describe(nlohmann::json& out) const override;

 protected:
  // Reads "interactable" and "disabledColor".
  void readSelectableFields(const ComponentEntry& entry);
};

}  // namespace engine::ui
