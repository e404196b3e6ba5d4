/*
 * Plays placements and turn starts on a 3x3 board whose slots are numbered 1 to 9 row by row and
 * stored at index slot - 1. A placement fixes the card's armor, pierce and zone change first, then
 * lets its heal or curse reach the neighbours, and captures last, so captures compare sides
 * already changed by the zone. A turn start alters sides and lives in place and empties the slots
 * of cards whose life runs out. Slot numbers are not checked, so callers must pass 1 to 9.
 */
#include "tools/sim/board_model.h"

#include <algorithm>
#include <deque>

namespace quorlin::sim {
namespace {

// Neighbour offset, attacker side and defender side for top, bottom, right, left.
struct Direction {
  int offset;
  int attackerSide;
  int defenderSide;
};
constexpr Direction kDirections[] = {{-3, 0, 2}, {3, 2, 0}, {1, 1, 3}, {-1, 3, 1}};

// The edge tests stop a step from wrapping into the next row: slot 3 has no right neighbour
// because 3 % 3 is 0, though 3 + 1 would give slot 4.
std::optional<int> neighbour(int slot, const Direction& d) {
  if (d.offset == -3 && slot <= 3) return std::nullopt;
  if (d.offset == 3 && slot >= 7) return std::nullopt;
  if (d.offset == 1 && slot % 3 == 0) return std::nullopt;
  if (d.offset == -1 && slot % 3 == 1) return std::nullopt;
  return slot + d.offset;
}

bool contains(const std::array<int, 2>& slots, int slot) {
  return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

int healOrCurse(const Card& card) {
  for (const Skill& skill : card.skills) {
    if (skill.name == skills::HEAL) return skill.stat;
    if (skill.name == skills::CURSE) return -skill.stat;
  }
  return 0;
}

// Life 0 means unlimited. A heal reaching 10 makes a card unlimited (8 + 2 becomes 0), a curse
// stops at 1, and a curse of 2 on an unlimited card leaves it 8 turns.
void alterLife(Card& card, int delta) {
  if (card.life >= 1) {
    card.life += delta;
    if (card.life >= 10)
      card.life = 0;
    else if (card.life <= 0)
      card.life = 1;
  } else if (delta < 0) {
    card.life = 10 + delta;
  }
}

}  // namespace

bool BoardModel::full() const {
  return std::all_of(slots_.begin(), slots_.end(), [](const auto& s) { return s.has_value(); });
}

int BoardModel::place(Card card, int slot, bool player) {
  card.armor = card.GetSkillValue(skills::ARMOR);
  card.pierce = card.GetSkillValue(skills::PIERCE);
  const bool water = contains(zones_.water, slot);
  const bool fire = contains(zones_.fire, slot);
  for (const Skill& skill : card.skills) {
    const bool isFire = skill.name == skills::FIRE;
    const bool isWater = skill.name == skills::WATER;
    if ((fire && isFire) || (water && isWater)) card.AddRemoveAttPoints(skill.stat);
    if ((fire && isWater) || (water && isFire)) card.AddRemoveAttPoints(-skill.stat);
  }
  slots_[slot - 1] = Placed{std::move(card), player};
  // The card was moved into its slot, so its skills are read from there. Neighbours of both sides
  // are affected.
  if (int life = healOrCurse(slots_[slot - 1]->card); life != 0)
    for (const Direction& d : kDirections)
      if (auto n = neighbour(slot, d); n && occupied(*n)) alterLife(slots_[*n - 1]->card, life);
  return capture(slot);
}

std::vector<int> BoardModel::turnStart() {
  std::vector<int> left;
  for (int slot = 1; slot <= 9; ++slot) {
    auto& placed = slots_[slot - 1];
    if (!placed) continue;
    for (const Skill& skill : placed->card.skills) {
      if (skill.name == skills::GROWTH) placed->card.AddRemoveAttPoints(skill.stat);
      if (skill.name == skills::WEAKNESS) placed->card.AddRemoveAttPoints(-skill.stat);
    }
    // Unlimited cards skip the countdown, since their life is already 0.
    if (placed->card.life > 0 && --placed->card.life == 0) {
      placed.reset();
      left.push_back(slot);
    }
  }
  return left;
}

int BoardModel::count(bool player) const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                        [&](const auto& s) { return s && s->player == player; }));
}

// Every capture of one placement goes to the placer, so the chain's result does not depend
// on the order of the checks.
int BoardModel::capture(int slot) {
  int captured = 0;
  // A captured card joins the queue and attacks with its own sides. It then shares the placer's
  // side and is skipped as a defender, so the loop ends.
  std::deque<int> attackers{slot};
  while (!attackers.empty()) {
    int from = attackers.front();
    attackers.pop_front();
    const Placed& a = *slots_[from - 1];
    for (const Direction& d : kDirections) {
      auto n = neighbour(from, d);
      if (!n || !occupied(*n)) continue;
      Placed& defender = *slots_[*n - 1];
      if (defender.player == a.player) continue;
      // Pierce 1 cancels armor: side 5 with armor 2 defends with 7, or with 5 against pierce. A
      // tie holds.
      const int defence =
          defender.card.stats[d.defenderSide] + (1 - a.card.pierce) * defender.card.armor;
      if (defence < a.card.stats[d.attackerSide]) {
        defender.player = a.player;
        attackers.push_back(*n);
        ++captured;
      }
    }
  }
  return captured;
}

}  // namespace quorlin::sim
