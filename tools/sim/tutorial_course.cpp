#include "tools/sim/tutorial_course.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>

#include <fmt/format.h>

#include "client/catalogue/xml_reader_script.h"
#include "tools/sim/fixed_decks.h"

namespace quorlin::sim {
namespace {

struct Placed {
  Card card;
  bool player;
};

bool contains(const std::array<std::int32_t, 2>& slots, std::int32_t slot) {
  return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

// Neighbour slot, attacker side and defender side for top, bottom, right, left.
struct Direction {
  int offset;
  int attackerSide;
  int defenderSide;
};
constexpr Direction kDirections[] = {{-3, 0, 2}, {3, 2, 0}, {1, 1, 3}, {-1, 3, 1}};

std::optional<int> neighbour(int slot, const Direction& d) {
  if (d.offset == -3 && slot <= 3) return std::nullopt;
  if (d.offset == 3 && slot >= 7) return std::nullopt;
  if (d.offset == 1 && slot % 3 == 0) return std::nullopt;
  if (d.offset == -1 && slot % 3 == 1) return std::nullopt;
  return slot + d.offset;
}

class Board {
 public:
  bool occupied(int slot) const { return slots_[slot - 1].has_value(); }

  void place(Card card, int slot, bool player) {
    card.armor = card.GetSkillValue(skills::ARMOR);
    card.pierce = card.GetSkillValue(skills::PIERCE);
    const bool water = contains(kTutorialWaterSlots, slot);
    const bool fire = contains(kTutorialFireSlots, slot);
    for (const Skill& skill : card.skills) {
      const bool isFire = skill.name == skills::FIRE;
      const bool isWater = skill.name == skills::WATER;
      if ((fire && isFire) || (water && isWater)) card.AddRemoveAttPoints(skill.stat);
      if ((fire && isWater) || (water && isFire)) card.AddRemoveAttPoints(-skill.stat);
    }
    slots_[slot - 1] = Placed{std::move(card), player};
    const Card& placed = slots_[slot - 1]->card;
    if (int life = healOrCurse(placed); life != 0)
      for (const Direction& d : kDirections)
        if (auto n = neighbour(slot, d); n && occupied(*n)) alterLife(slots_[*n - 1]->card, life);
    capture(slot);
  }

  // Growth, weakness and the life countdown of every card, slot by slot. Returns the slots
  // whose card left.
  std::vector<int> turnStart() {
    std::vector<int> left;
    for (int slot = 1; slot <= 9; ++slot) {
      auto& placed = slots_[slot - 1];
      if (!placed) continue;
      for (const Skill& skill : placed->card.skills) {
        if (skill.name == skills::GROWTH) placed->card.AddRemoveAttPoints(skill.stat);
        if (skill.name == skills::WEAKNESS) placed->card.AddRemoveAttPoints(-skill.stat);
      }
      if (placed->card.life > 0 && --placed->card.life == 0) {
        placed.reset();
        left.push_back(slot);
      }
    }
    return left;
  }

  void count(int& player, int& cpu) const {
    player = cpu = 0;
    for (const auto& placed : slots_)
      if (placed) ++(placed->player ? player : cpu);
  }

 private:
  static int healOrCurse(const Card& card) {
    for (const Skill& skill : card.skills) {
      if (skill.name == skills::HEAL) return skill.stat;
      if (skill.name == skills::CURSE) return -skill.stat;
    }
    return 0;
  }

  static void alterLife(Card& card, int delta) {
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

  // Every capture of one placement goes to the placer, so the chain's result does not
  // depend on the order of the checks.
  void capture(int slot) {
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
        const int defence =
            defender.card.stats[d.defenderSide] + (1 - a.card.pierce) * defender.card.armor;
        if (defence < a.card.stats[d.attackerSide]) {
          defender.player = a.player;
          attackers.push_back(*n);
        }
      }
    }
  }

  std::array<std::optional<Placed>, 9> slots_;
};

}  // namespace

TutorialOutcome playTutorialCourse() {
  TutorialOutcome outcome;
  Board board;
  for (std::size_t move = 0; move < kTutorialCourse.size(); ++move) {
    const TutorialMove& m = kTutorialCourse[move];
    const char* side = m.player ? "player" : "CPU";
    for (int slot : board.turnStart())
      outcome.log.push_back(fmt::format("  the card on slot {} leaves the board", slot));
    std::optional<Card> card = XmlReaderScript::getCardFromID(m.card);
    if (!card) {
      outcome.problems.push_back(fmt::format("tutorial: card {} does not exist", m.card));
      return outcome;
    }
    if (board.occupied(m.slot)) {
      outcome.problems.push_back(fmt::format(
          "tutorial: slot {} is still taken when the {} must play {} there", m.slot, side, m.card));
      return outcome;
    }
    board.place(*card, m.slot, m.player);
    board.count(outcome.playerCards, outcome.cpuCards);
    outcome.log.push_back(fmt::format("{} plays {} ({}) on slot {}: player {}, CPU {}", side,
                                      m.card, card->name, m.slot, outcome.playerCards,
                                      outcome.cpuCards));
  }
  if (outcome.playerCards + outcome.cpuCards != 9)
    outcome.problems.push_back(
        "tutorial: the board is not full after the player's last card, so the match goes on "
        "past the script");
  if (outcome.playerCards <= outcome.cpuCards)
    outcome.problems.push_back(fmt::format("tutorial: the player does not win ({} against {})",
                                           outcome.playerCards, outcome.cpuCards));
  return outcome;
}

}  // namespace quorlin::sim
