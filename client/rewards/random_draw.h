// The uniform draws of the rewards, injectable: a script draws through its `draw` member,
// which tests replace with fixed values to reach each bound.
#pragma once

#include <cstdint>
#include <functional>

namespace quorlin::rewards {

// A uniform integer in [low, high).
using Draw = std::function<std::int32_t(std::int32_t low, std::int32_t high)>;
// The App's random source.
Draw appDraw();

}  // namespace quorlin::rewards
