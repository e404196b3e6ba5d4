/*
 * Shows a win count on the child slider, held within its range: 2 wins give 2 stars, 7 give 3 and
 * a negative count gives 0.
 */
#include "client/lobby/button_wheel_script.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/slider.h"

namespace quorlin {

void ButtonWheelScript::CheckStars(std::int32_t wins) {
  engine::Node* stars = node().find("Slider");
  auto* slider = stars ? stars->getComponent<engine::ui::Slider>() : nullptr;
  if (!slider) return;
  slider->setRange(0, static_cast<float>(kStars));
  slider->setValue(static_cast<float>(std::clamp(wins, 0, kStars)), false);
}

}  // namespace quorlin
