// The forty achievements as one table: which profile counter each one watches and the goal
// that completes it, and how far the profile is toward it. Entries 12 and 13 count complete
// at 2 and 3 epic cards (their banners come at 3 and 5); entry 30 watches the golden chicken
// (foil card 10000, 10001 or 10002); 34 and 35 the best arena position (at most 10, at most
// 1) and never show a bar. The prize and the texts of each entry are the list's (scene data).
#pragma once

#include <cstdint>
#include <string_view>

namespace quorlin::rewards {

enum class AchievRule { counterAtLeast, goldenChicken, bestPositionAtMost };
struct Achievement {
  int number;
  AchievRule rule;
  std::string_view counter;  // the profile key ("" for the golden chicken)
  std::int32_t goal;
};
inline constexpr int kAchievementCount = 40;
// The rule of achievement `number` (1..40), or nullptr.
const Achievement* achievement(int number);

struct AchievProgress {
  bool complete = false;
  bool showBar = true;
  std::int32_t actual = 0, max = 1;  // the bar's value and maximum
};
// How far the profile's counters (read now) are toward `a`.
AchievProgress progressOf(const Achievement& a);

}  // namespace quorlin::rewards
