// The lobby's wheel button ("ButtonWheel", shown to the player as the gold chest): its star
// bar `starSlider` ("Slider", 0..100) shows the wins counted toward the next spin, and its
// attention animation `vibrateAnim` plays once three wins are in. Pressing it (CheckClick)
// opens the wheel panel `panelWheel` ("panelWheel" under the canvas) after three wins and
// grants that opening one draw; with fewer it says how many wins are missing. The lobby
// enables the button only while the wheel is available (LobbyScript::CheckWheel).
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Animation;
class Slider;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class ButtonWheelScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "ButtonWheelScript"; }

  engine::Node* panelWheel = nullptr;
  engine::ui::Animation* vibrateAnim = nullptr;
  engine::ui::Slider* starSlider = nullptr;

  void awake() override;
  // Draws the star bar for `wins`: 0, 46, 72, or 100 with the attention animation on.
  void CheckStars(std::int32_t wins);
  void CheckClick();

 private:
  engine::Routine playAttentionOnce();
};

}  // namespace quorlin
