// The board's geometry and the capture rule, shared by the match's resolution and the CPU
// chooser's look-ahead so that both always agree.
//
// Slots 1..9 row by row (1 2 3 / 4 5 6 / 7 8 9). Side values are indexed 0 top, 1 right,
// 2 bottom, 3 left. A placed card tests its neighbours in the fixed order top, bottom, right,
// left, each only where the neighbour exists.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorlin {

inline constexpr int kBoardSlots = 9;

// One direction of the side tests: where the neighbour lies and which sides face.
struct SideTest {
  int attackerSide;  // index into the attacker's stats
  int defenderSide;  // index into the defender's stats
};

inline constexpr std::array<SideTest, 4> kSideTests{{
    {0, 2},  // top: slot p - 3
    {2, 0},  // bottom: slot p + 3
    {1, 3},  // right: slot p + 1
    {3, 1},  // left: slot p - 1
}};

// The neighbour of slot `p` in direction `test` (index into kSideTests), or 0 when there is
// none (the board's edge, or `p` is no slot).
constexpr int neighbourSlot(int p, int test) {
  if (p < 1 || p > kBoardSlots) return 0;
  switch (test) {
    case 0:
      return p > 3 ? p - 3 : 0;
    case 1:
      return p < 7 ? p + 3 : 0;
    case 2:
      return p % 3 != 0 ? p + 1 : 0;
    case 3:
      return p % 3 != 1 ? p - 1 : 0;
  }
  return 0;
}

// The capture rule: the defender changes side when its facing value plus its armour (scaled
// by 1 - the attacker's pierce) is strictly lower than the attacker's facing value plus
// `bonus` (the CPU's zone bonus in its look-ahead; 0 on the board).
constexpr bool captures(int attackerValue, int attackerPierce, int defenderValue, int defenderArmor,
                        int bonus = 0) {
  return defenderValue + (1 - attackerPierce) * defenderArmor < attackerValue + bonus;
}

namespace Utils {
// The orthogonal neighbours of a slot used by heal and curse: 1 -> {2, 4}, 5 -> {2, 4, 6, 8},
// ...; none for a number that is no slot.
std::vector<std::int32_t> GetAdiacentSlots(std::int32_t position);
}  // namespace Utils

}  // namespace quorlin
