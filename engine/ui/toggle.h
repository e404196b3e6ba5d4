// Toggle: an on/off switch. A tap flips `isOn` and runs onValueChanged(isOn). The node at
// path "graphic" below the toggle (default "Checkmark", when there is one) is shown only
// while the toggle is on. Toggles of one ToggleGroup are exclusive: turning one on turns
// the others off; unless the group allows switching off, tapping the one that is on keeps
// it on.
//
// Layout types "Toggle" ("isOn", "graphic", "group": path of the node with the ToggleGroup,
// looked up from the toggle's parent and then from the root, "interactable",
// "disabledColor") and "ToggleGroup" ("allowSwitchOff").
#pragma once

#include <string>
#include <vector>

#include "engine/ui/listeners.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public ClickHandler {
 public:
  Listeners<bool> onValueChanged;

  Toggle() = default;
  ~Toggle() override;
  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "Toggle"; }
  void describe(nlohmann::json& out) const override;

  bool isOn() const { return isOn_; }
  // Sets the state; listeners run only when it changes and `notify` is set.
  void setIsOn(bool on, bool notify = true);
  // What a tap does (when the toggle takes input).
  void onPointerClick(const PointerEvent&) override;

  ToggleGroup* group() const { return group_; }
  void setGroup(ToggleGroup* group);

  void awake() override;

 private:
  friend class ToggleGroup;
  void showGraphic();
  bool isOn_ = false;
  std::string graphicPath_ = "Checkmark";
  std::string groupPath_;
  ToggleGroup* group_ = nullptr;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  ~ToggleGroup() override;
  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "ToggleGroup"; }

  const std::vector<Toggle*>& toggles() const { return toggles_; }
  // The first toggle that is on, or nullptr.
  Toggle* activeToggle() const;

 private:
  friend class Toggle;
  std::vector<Toggle*> toggles_;
};

}  // namespace engine::ui
