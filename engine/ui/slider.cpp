/*
 * Holds a value within a range and mirrors it into child nodes. Code, presses and drags all change
 * it through setValue, which clamps, ignores non-changes, redraws and then notifies. Loading a
 * layout only fills the fields; awake() draws them for the first time.
 */
#include "engine/ui/slider.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_fields.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/text.h"

namespace engine::ui {

std::unique_ptr<Component> Slider::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry,
                   {"minValue", "maxValue", "value", "wholeNumbers", "fill", "toggle", "knob",
                    "stateText", "onText", "offText", "interactable", "disabledColor"});
  auto slider = std::make_unique<Slider>();
  slider->readSelectableFields(entry);
  slider->wholeNumbers = boolField(entry, "wholeNumbers", false);
  slider->fillPath_ = stringField(entry, "fill", "Fill");
  slider->toggle = boolField(entry, "toggle", false);
  slider->knobPath_ = stringField(entry, "knob", "");
  slider->stateTextPath_ = stringField(entry, "stateText", "");
  slider->onText_ = stringField(entry, "onText", "ON");
  slider->offText_ = stringField(entry, "offText", "OFF");
  slider->min_ = numberField(entry, "minValue", 0);
  slider->max_ = std::max(slider->min_, numberField(entry, "maxValue", 1));
  // clamped() reads min_, max_ and wholeNumbers, so all three must be set before this.
  slider->value_ = slider->clamped(numberField(entry, "value", slider->min_));
  return slider;
}

void Slider::awake() { showFill(); }

// Listeners do not run here, even when the value changes: 8 becomes 5 silently under a new range
// of 0 to 5.
void Slider::setRange(float min, float max) {
  min_ = min;
  max_ = std::max(min, max);
  value_ = clamped(value_);
  showFill();
}

float Slider::clamped(float v) const {
  v = std::clamp(v, min_, max_);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v, bool notify) {
  // Rejects NaN too, such as canvasToRect gives for a node scaled to zero.
  if (!std::isfinite(v)) return;
  v = clamped(v);
  // Compared after clamping and rounding, so dragging past an end or within one whole step does
  // not notify again.
  if (v == value_) return;
  value_ = v;
  showFill();
  if (notify) onValueChanged.invoke(value_);
}

// An empty range gives 0, which also avoids the division by zero and makes isOn() false.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void Slider::showFill() {
  if (Node* fill = childAt(node(), fillPath_))
    if (auto* image = fill->getComponent<Image>()) image->setFillAmount(normalizedValue());
  if (Node* knob = knobPath_.empty() ? nullptr : childAt(node(), knobPath_)) {
    // A node 120 wide with a knob 40 wide gives 40, so the knob sits at x -40 or 40. A knob wider
    // than the node stays at 0.
    const float travel = std::max(0.f, node().size().x - knob->size().x) / 2;
    knob->rect().position.x = isOn() ? travel : -travel;
  }
  if (Node* state = stateTextPath_.empty() ? nullptr : childAt(node(), stateTextPath_))
    if (auto* text = state->getComponent<Text>()) text->text = isOn() ? onText_ : offText_;
}

void Slider::setFromPointer(Vec2 canvasPoint) {
  if (!isInteractable()) return;
  Vec2 local = canvasToRect(node(), canvasPoint);
  float width = node().size().x;
  if (width <= 0) return;
  // At x 50 of width 200 with range 0 to 10 this is 2.5, which wholeNumbers turns into 3.
  setValue(min_ + std::clamp(local.x / width, 0.f, 1.f) * (max_ - min_));
}

void Slider::onPointerDown(const PointerEvent& event) {
  if (!toggle) {
    setFromPointer(event.position);
  } else if (isInteractable()) {
    setValue(isOn() ? min_ : max_);
  }
}

void Slider::onDrag(const PointerEvent& event) {
  // A switch has already flipped on the press, so the drag that follows must not move its value.
  if (!toggle) setFromPointer(event.position);
}

void Slider::describe(nlohmann::json& out) const {
  Selectable::describe(out);
  out["value"] = value_;
  out["minValue"] = min_;
  out["maxValue"] = max_;
  if (toggle) out["isOn"] = isOn();
}

}  // namespace engine::ui
