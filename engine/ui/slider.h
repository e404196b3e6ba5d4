// Slider: a value between `minValue` and `maxValue` (whole numbers only when `wholeNumbers`),
// set by code or by pressing and dragging along the slider's width (left is the minimum).
// onValueChanged(value) runs when the value changes through setValue or the pointer. The
// Image on the node at path "fill" (default "Fill", when there is one) shows the normalized
// value as its fill amount.
//
// A switch ("toggle": true) flips between its minimum and maximum at each press instead of
// following the pointer, and may show its state: the node at path "knob" sits at the left
// end when off and the right end when on, and the Text at path "stateText" reads "onText" or
// "offText" ("ON", "OFF").
//
// Layout type "Slider": "minValue", "maxValue", "value", "wholeNumbers", "fill", "toggle",
// "knob", "stateText", "onText", "offText", "interactable", "disabledColor".
#pragma once

#include <string>

#include "engine/ui/listeners.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Slider : public Selectable, public PressHandler, public DragHandler {
 public:
  Listeners<float> onValueChanged;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "Slider"; }
  void describe(nlohmann::json& out) const override;

  float value() const { return value_; }
  // Clamped to the range (and rounded for whole numbers); listeners run when it changes.
  void setValue(float value, bool notify = true);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Sets the range (max below min is raised to min) and clamps the value into it.
  void setRange(float min, float max);
  float normalizedValue() const;
  bool wholeNumbers = false;
  bool toggle = false;
  bool isOn() const { return normalizedValue() >= 0.5f; }

  void awake() override;
  void onPointerDown(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;

 private:
  float clamped(float v) const;
  void setFromPointer(Vec2 canvasPoint);
  // The fill, and a switch's knob and state text.
  void showFill();
  float min_ = 0, max_ = 1, value_ = 0;
  std::string fillPath_ = "Fill";
  std::string knobPath_, stateTextPath_;
  std::string onText_ = "ON", offText_ = "OFF";
};

}  // namespace engine::ui
