// ScoreScript: the score bar "ScorePanel", nine cells (its children 0..8). A count of p
// player cards and e enemy cards fills the first p cells blue, the last e cells red and the
// rest white; a cell that turns blue or red from another sprite plays its burst (child 1 for
// blue, child 0 for red). Counts outside 0..9 are clamped so the bar never overflows.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace quorlin {

class ScoreScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "ScoreScript"; }

  std::string blueImage = "button_blue";
  std::string redImage = "button_red";
  std::string whiteImage = "white";
  std::int32_t playerCounter = 0;
  std::int32_t enemyCounter = 0;
  std::int32_t voidCounter = 9;

  void UpdateScoreBar(std::int32_t playerPoints, std::int32_t enemyPoints);
};

}  // namespace quorlin
