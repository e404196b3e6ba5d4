/*
 * Turns the stored profile counters into achievement progress through one fixed table. A caller
 * looks a row up by number and passes it to the evaluator, which picks the comparison by the row's
 * rule and reads the preference store at that moment. Nothing is cached, so a redraw after a
 * counter changes sees the new value.
 */
#include "client/rewards/achievement_rules.h"

#include <array>

#include "client/catalogue/collection_strings.h"
#include "engine/services/preference_store.h"

namespace quorlin::rewards {
namespace {

using R = AchievRule;
// A row's position is its number minus one, and the lookup relies on that. For the best-position
// rows the goal is an upper limit instead of a target to reach.
constexpr std::array<Achievement, kAchievementCount> kAchievements{{
    {1, R::counterAtLeast, "TotalWins", 1},
    {2, R::counterAtLeast, "TotalWins", 10},
    {3, R::counterAtLeast, "TotalWins", 100},
    {4, R::counterAtLeast, "TotalWins", 1000},
    {5, R::counterAtLeast, "CardB", 1},
    {6, R::counterAtLeast, "CardB", 50},
    {7, R::counterAtLeast, "CardB", 200},
    {8, R::counterAtLeast, "CardRare", 1},
    {9, R::counterAtLeast, "CardRare", 5},
    {10, R::counterAtLeast, "CardRare", 15},
    {11, R::counterAtLeast, "CardEpic", 1},
    {12, R::counterAtLeast, "CardEpic", 2},
    {13, R::counterAtLeast, "CardEpic", 3},
    {14, R::counterAtLeast, "Evo", 1},
    {15, R::counterAtLeast, "Evo", 10},
    {16, R::counterAtLeast, "Evo", 30},
    {17, R::counterAtLeast, "Dest", 1},
    {18, R::counterAtLeast, "Dest", 50},
    {19, R::counterAtLeast, "Dest", 200},
    {20, R::counterAtLeast, "MaxL", 1},
    {21, R::counterAtLeast, "CardB", 500},
    {22, R::counterAtLeast, "Evo", 100},
    {23, R::counterAtLeast, "Dest", 500},
    {24, R::counterAtLeast, "Pick", 10},
    {25, R::counterAtLeast, "Pick", 100},
    {26, R::counterAtLeast, "Pick", 500},
    {27, R::counterAtLeast, "CardFoil", 1},
    {28, R::counterAtLeast, "CardFoil", 10},
    {29, R::counterAtLeast, "CardFoil", 50},
    {30, R::goldenChicken, "", 1},
    {31, R::counterAtLeast, "Arenas", 1},
    {32, R::counterAtLeast, "Arenas", 5},
    {33, R::counterAtLeast, "Arenas", 20},
    {34, R::bestPositionAtMost, "ArenaBestPos", 10},
    {35, R::bestPositionAtMost, "ArenaBestPos", 1},
    {36, R::counterAtLeast, "TotalWins", 10000},
    {37, R::counterAtLeast, "chest_count", 20},
    {38, R::counterAtLeast, "chest_count", 60},
    {39, R::counterAtLeast, "chest_count", 300},
    {40, R::counterAtLeast, "chest_count", 1000},
}};

constexpr bool numberedInOrder() {
  // Rows left out at the end would be zero-filled, so their number 0 fails this test and stops the
  // build.
  for (int i = 0; i < kAchievementCount; ++i)
    if (kAchievements[static_cast<std::size_t>(i)].number != i + 1) return false;
  return true;
}
static_assert(numberedInOrder(), "one row per achievement, in number order");

// "ArenaBestPos" of a player who never finished an arena is the server's 9999.
constexpr std::int32_t kNeverFinished = 9999;

}  // namespace

const Achievement* achievement(int number) {
  // The bounds are tested before indexing: 1 maps to index 0 and 40 to index 39, while 0 or 41
  // gives nullptr. The returned pointer refers to the static table, so callers never free it.
  if (number < 1 || number > kAchievementCount) return nullptr;
  return &kAchievements[static_cast<std::size_t>(number - 1)];
}

AchievProgress progressOf(const Achievement& a) {
  switch (a.rule) {
    case R::goldenChicken: {
      bool owned = false;
      // Owning one of the three cards is enough, and the bar then reads 0 of 1 or 1 of 1.
      for (std::int32_t id : {10000, 10001, 10002})
        owned |= Utils::getQuantityFromCollection(id) > 0;
      return {owned, !owned, owned ? 1 : 0, 1};
    }
    case R::bestPositionAtMost: {
      // Lower is better here, so a missing key must read as a large number; a default of 0 would
      // complete both entries. A best position of 7 meets the goal of 10 but not the goal of 1.
      const std::int32_t best = engine::prefs().getInt(std::string(a.counter), kNeverFinished);
      return {best <= a.goal, false, 0, 1};
    }
    case R::counterAtLeast:
      break;
  }
  const std::int32_t count = engine::prefs().getInt(std::string(a.counter), 0);
  const bool done = count >= a.goal;
  // The count is not clamped to the goal: 130 wins against 100 return 130 of 100, with the bar
  // hidden because the entry is complete.
  return {done, !done, count, a.goal};
}

}  // namespace quorlin::rewards
