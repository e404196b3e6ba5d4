// The board of a match: nine slots row by row (1 2 3 / 4 5 6 / 7 8 9), each empty or holding
// a card with its owner and live values, and the four zone slots. Plain values: copying a
// Board copies the cards on it.
//
// Side values are indexed 0 top, 1 right, 2 bottom, 3 left. A card tests its neighbours in the
// fixed order top, bottom, right, left, each only where the neighbour exists.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/catalogue/card.h"

namespace quorlin {

inline constexpr int kBoardSlots = 9;

// One direction of the side tests: which sides face.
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
// The orthogonal neighbours of a slot used by heal and curse, ascending: 1 -> {2, 4},
// 5 -> {2, 4, 6, 8}, ...; none for a number that is no slot.
std::vector<std::int32_t> GetAdiacentSlots(std::int32_t position);
}  // namespace Utils

namespace rules {

// The two sides of a match, seen from one of them: `player` is the side whose view the
// state is kept in (the local player on the match screen), `enemy` the other.
enum class Side : std::uint8_t { player, enemy };

constexpr Side other(Side s) { return s == Side::player ? Side::enemy : Side::player; }
constexpr int index(Side s) { return s == Side::player ? 0 : 1; }

struct BoardCard {
  Card card;  // live values: zone effects, growth, weakness and life changes land here
  Side owner = Side::player;
  bool operator==(const BoardCard&) const = default;
};

// The zone slots (0 for none).
struct Zones {
  std::int32_t water = 0, fire = 0, water1 = 0, fire1 = 0;
  bool isWater(std::int32_t p) const { return p != 0 && (p == water || p == water1); }
  bool isFire(std::int32_t p) const { return p != 0 && (p == fire || p == fire1); }
  bool operator==(const Zones&) const = default;
};

struct Board {
  std::array<std::optional<BoardCard>, kBoardSlots + 1> slots;  // 1..9; index 0 unused
  Zones zones;

  // nullptr when `p` is empty or no slot.
  BoardCard* at(int p) { return p >= 1 && p <= kBoardSlots && slots[p] ? &*slots[p] : nullptr; }
  const BoardCard* at(int p) const {
    return p >= 1 && p <= kBoardSlots && slots[p] ? &*slots[p] : nullptr;
  }
  bool full() const;
  std::int32_t count(Side owner) const;
  std::vector<std::int32_t> freeSlots() const;  // ascending
  bool operator==(const Board&) const = default;
};

}  // namespace rules
}  // namespace quorlin
