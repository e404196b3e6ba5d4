// Ceilings of stored balances and counters. The server's own arithmetic (win gold, match and
// pack counters) holds at the ceiling instead of wrapping past the int32 range, and a save
// may not raise a balance above its ceiling (a value stored before a ceiling was lowered may
// be kept or lowered, so such an account is never stuck).
#pragma once

#include <algorithm>
#include <cstdint>

namespace gameserver {

// value + delta, held between 0 and `ceiling`; a value already above the ceiling is kept
// rather than lowered.
constexpr std::int32_t addCapped(std::int32_t value, std::int64_t delta, std::int32_t ceiling) {
  std::int64_t top = std::max<std::int64_t>(ceiling, value);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(value) + delta, 0, top));
}

// Whether a save may store `proposed` where `stored` is: at most the ceiling, or at most what
// is stored already.
constexpr bool withinCeiling(std::int64_t proposed, std::int64_t stored, std::int64_t ceiling) {
  return proposed <= std::max(ceiling, stored);
}

}  // namespace gameserver
