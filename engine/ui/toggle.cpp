/*
 * Keeps an on/off state, shows it by activating a graphic node, and lets a group hold its members
 * to one choice. Toggle and group point at each other with raw pointers: setGroup() links them,
 * and each destructor unlinks its side, so either may be destroyed first.
 */
#include "engine/ui/toggle.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/layout_fields.h"

namespace engine::ui {

Toggle::~Toggle() { setGroup(nullptr); }

std::unique_ptr<Component> Toggle::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry, {"isOn", "graphic", "group", "interactable", "disabledColor"});
  auto toggle = std::make_unique<Toggle>();
  toggle->readSelectableFields(entry);
  toggle->isOn_ = boolField(entry, "isOn", false);
  toggle->graphicPath_ = stringField(entry, "graphic", "Checkmark");
  toggle->groupPath_ = stringField(entry, "group", "");
  return toggle;
}

void Toggle::awake() {
  // A group already set by code wins over the path. The search starts below the parent and falls
  // back to the whole tree.
  if (!groupPath_.empty() && !group_) {
    Node* holder = node().parent() ? node().parent()->find(groupPath_) : nullptr;
    if (!holder) holder = node().root().find(groupPath_);
    if (holder) setGroup(holder->getComponent<ToggleGroup>());
  }
  showGraphic();
}

void Toggle::showGraphic() {
  if (Node* g = childAt(node(), graphicPath_); g && g->activeSelf() != isOn_) g->setActive(isOn_);
}

void Toggle::setIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  if (on && group_) {
    // A copy: listeners of the others may change the group.
    auto others = group_->toggles_;
    // Membership is checked again before each pointer is used: a toggle destroyed by a listener
    // has left the group in its destructor, so its stale entry in the copy is skipped.
    for (Toggle* other : others)
      if (other != this && group_ &&
          std::find(group_->toggles_.begin(), group_->toggles_.end(), other) !=
              group_->toggles_.end())
        other->setIsOn(false, notify);
  }
  showGraphic();
  // Runs after the others were switched off, so a change of choice reports the offs before the on.
  if (notify) onValueChanged.invoke(on);
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (!isInteractable()) return;
  // Only clicks are held to this rule; setIsOn(false) from code can still leave the group with
  // none on.
  if (isOn_ && group_ && !group_->allowSwitchOff) return;
  setIsOn(!isOn_);
}

void Toggle::setGroup(ToggleGroup* group) {
  // Leaving first also keeps a toggle from being listed twice when it joins the same group again.
  if (group_) std::erase(group_->toggles_, this);
  group_ = group;
  if (!group_) return;
  group_->toggles_.push_back(this);
  // Joining a group that already has a toggle on keeps that one.
  if (isOn_)
    for (Toggle* other : group_->toggles_)
      if (other != this && other->isOn_) {
        // Switching off without notifying runs no listeners and does not touch the group's list,
        // which this loop is still walking.
        setIsOn(false, false);
        break;
      }
}

void Toggle::describe(nlohmann::json& out) const {
  Selectable::describe(out);
  out["isOn"] = isOn_;
}

ToggleGroup::~ToggleGroup() {
  // Otherwise a surviving toggle's destructor would reach into the freed group.
  for (Toggle* t : toggles_) t->group_ = nullptr;
}

std::unique_ptr<Component> ToggleGroup::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry, {"allowSwitchOff"});
  auto group = std::make_unique<ToggleGroup>();
  group->allowSwitchOff = boolField(entry, "allowSwitchOff", false);
  return group;
}

Toggle* ToggleGroup::activeToggle() const {
  // Searches in the order of joining.
  auto it = std::find_if(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
  return it == toggles_.end() ? nullptr : *it;
}

}  // namespace engine::ui
