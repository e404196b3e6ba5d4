/*
 * Answers price and prize questions from fixed tables and threshold ladders and keeps no state.
 * The crafting amounts go through one shared lookup, which turns a bad level into 0 and folds the
 * rarity into a column; the dust functions then double the result for golden cards. The wheel
 * takes two calls: one derives a multiplier from the rank, the other applies it to a base amount.
 */
#include "protocol/economy.h"

namespace protocol::economy {
namespace {

// Rows by level 0..2, columns by rarity common, rare, epic.
using Table = std::array<std::array<std::int32_t, 3>, 3>;

// The level is checked before it becomes an index, while any rarity other than 0 and 1, negatives
// included, reads the epic column.
std::int32_t lookup(const Table& table, std::int32_t rarity, std::int32_t level) {
  if (level < 0 || level > 2) return 0;
  std::size_t column = rarity == 0 ? 0 : rarity == 1 ? 1 : 2;
  return table[static_cast<std::size_t>(level)][column];
}

constexpr Table kEvolvePanel = {{{500, 1000, 2000}, {1000, 3000, 8000}, {0, 0, 0}}};
constexpr Table kEvolveForge = {{{100, 300, 1000}, {500, 1000, 5000}, {0, 0, 0}}};
constexpr Table kDestroyDust = {{{25, 100, 500}, {50, 250, 1000}, {150, 1000, 4000}}};
constexpr Table kCreateDust = {{{100, 400, 1600}, {200, 800, 3200}, {600, 2400, 9600}}};
constexpr Table kPitGold = {{{50, 500, 1000}, {100, 1000, 2000}, {300, 3000, 6000}}};
constexpr Table kPitGems = {{{5, 400, 2000}, {10, 800, 4000}, {30, 1600, 8000}}};

}  // namespace

Prize dailyPrize(std::int32_t index) {
  static constexpr std::array<Prize, 15> kCycle = {{
      {0, 0, Pick::common, 1},
      {100, 0},
      {150, 0},
      {200, 0},
      {0, 20},
      {0, 0, Pick::common, 3},
      {200, 0},
      {250, 0},
      {300, 0},
      {0, 50},
      {0, 0, Pick::rare, 1},
      {300, 0},
      {350, 0},
      {400, 0},
      {0, 100},
  }};
  // The check runs on the signed value, since a negative index cast to size_t would become huge.
  if (index < 0 || index >= static_cast<std::int32_t>(kCycle.size())) return {};
  return kCycle[static_cast<std::size_t>(index)];
}

std::int32_t digPrice(std::int32_t progress) {
  // The tests run from the top down, so the first match is the highest step reached: 60 misses 75
  // and costs 150.
  if (progress >= 75) return 300;
  if (progress >= 50) return 150;
  if (progress >= 25) return 100;
  return 50;
}

std::int32_t collectPrize(std::int32_t progress) {
  if (progress >= 100) return 200;
  if (progress >= 75) return 70;
  if (progress >= 50) return 30;
  if (progress >= kCollectFrom) return 10;
  return 0;
}

Prize chestContents(std::int32_t kind) {
  switch (kind) {
    case 0:
      return {0, 0, Pick::common, 1};
    case 1:
      return {0, 0, Pick::common, 3};
    case 2:
      return {0, 0, Pick::rare, 1};
    case 3:
      return {0, 0, Pick::epic, 1};
    default:
      return {};
  }
}

// Level 2 gives 0 here just as it does in both evolve tables; keep them in step.
std::int32_t evolveCopies(std::int32_t level) { return level == 0 ? 2 : level == 1 ? 3 : 0; }

std::int32_t evolvePanelGold(std::int32_t rarity, std::int32_t level, bool goblin) {
  return lookup(kEvolvePanel, goblin ? 0 : rarity, level);
}

std::int32_t evolveForgeGold(std::int32_t rarity, std::int32_t level) {
  return lookup(kEvolveForge, rarity, level);
}

std::int32_t destroyDust(std::int32_t rarity, std::int32_t level, bool golden) {
  return lookup(kDestroyDust, rarity, level) * (golden ? 2 : 1);
}

std::int32_t createDust(std::int32_t rarity, std::int32_t level, bool golden) {
  return lookup(kCreateDust, rarity, level) * (golden ? 2 : 1);
}

std::int32_t pitGold(std::int32_t rarity, std::int32_t level) {
  return lookup(kPitGold, rarity, level);
}

std::int32_t pitGems(std::int32_t rarity, std::int32_t level) {
  return lookup(kPitGems, rarity, level);
}

float wheelMultiplier(std::int32_t rank) {
  return (10.0f * static_cast<float>(rank) + 100.0f) / 100.0f;
}

std::int32_t wheelPrize(std::int32_t base, float multiplier) {
  // Keep this in float: whole-number arithmetic would turn 350 at rank 3 into 455, one more than
  // this path pays.
  const float amount = static_cast<float>(base) * multiplier;
  return static_cast<std::int32_t>(amount);
}

}  // namespace protocol::economy
