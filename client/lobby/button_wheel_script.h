// The lobby's wheel button: its "Slider" child shows, as stars, the wins counted toward the
// next spin (at most kStars).
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace quorlin {

class ButtonWheelScript : public engine::Behaviour {
 public:
  static constexpr std::int32_t kStars = 3;
  std::string typeName() const override { return "ButtonWheelScript"; }
  // Fills the stars for `wins` (clamped to 0..kStars).
  void CheckStars(std::int32_t wins);
};

}  // namespace quorlin
