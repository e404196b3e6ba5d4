// The arena's prize brackets, shared by the client (the ranking rows and the prize it
// collects) and the game server (the prizes it pays when an operator or the schedule pays a
// closed tournament). Pure functions; any int32 position is accepted.
#pragma once

#include <cstdint>

namespace protocol::arena {

struct Bracket {
  int prizeIndex;   // 0..6: which of the tournament's seven prizes (record fields 4..10)
  int chestRarity;  // the chest shown and the rarity of the prize card: 0 common, 1 rare, 2 epic
  bool gems;        // the prize value is paid in gems, else in gold
};

// Positions 1, 2, 3: prizes 0..2, epic, gems; 4-10: prize 3, rare, gems; 11-50: prize 4,
// common, gold; 51-100: prize 5; anything else (above 100, or not a position): prize 6.
Bracket bracketOf(std::int32_t position);

inline constexpr std::int64_t kOpenSeconds = 5 * 86400;   // a tournament's open phase
inline constexpr std::int64_t kCycleSeconds = 7 * 86400;  // from one start to the next

}  // namespace protocol::arena
