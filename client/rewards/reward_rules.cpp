/*
 * Answers the rewards' questions from tables and thresholds and keeps no state, so the order of
 * calls does not matter. Daily prizes and wheel zones come from the header's arrays, while the
 * mine's levels are decided here. The rank multiplier and the wheel's prize arithmetic are handed
 * to protocol::economy.
 */
#include "client/rewards/reward_rules.h"

#include "protocol/economy.h"

namespace quorlin::rewards {

std::optional<DailyPrize> dailyPrize(std::int32_t index) {
  if (index < 0 || index >= kDailyPrizeCount) return std::nullopt;
  return kDailyPrizes[static_cast<std::size_t>(index)];
}

std::int32_t nextDailyIndex(std::int32_t index) {
  if (index == kDailyPrizeCount - 1) return 0;
  // An index the server sent outside the cycle goes back increased by one (no wrap past int).
  return index == INT32_MAX ? index : index + 1;
}

const WheelZone& wheelZoneFor(std::int32_t n) {
  // The rows must stay sorted by lastDraw, because the first bound that reaches n wins: 45 passes
  // 20 and 40 and stops at Gold2.
  for (const WheelZone& zone : kWheelZones)
    if (n <= zone.lastDraw) return zone;
  return kWheelZones.back();
}

float wheelLabelAngle(int label) { return 180.0f - 45.0f * static_cast<float>(label); }

float wheelMultiplier(std::int32_t rank) { return protocol::economy::wheelMultiplier(rank); }

std::int32_t wheelAmount(std::int32_t base, float multiplier) {
  return protocol::economy::wheelPrize(base, multiplier);
}

float wheelStars(std::int32_t wins) {
  if (wins <= 0) return 0;
  if (wins == 1) return 46;
  if (wins == 2) return 72;
  return 100;
}

MineLevel mineLevel(std::int32_t progress) {
  // The highest threshold is tested first: progress 74 falls through to the 150 gold row, while 75
  // already costs 300.
  if (progress >= kMineFull) return {300, 200, true, 3, true};
  if (progress >= 75) return {300, 70, true, 2, false};
  if (progress >= 50) return {150, 30, true, 1, false};
  if (progress >= 25) return {100, 10, true, 0, false};
  return {50, 0, false, -1, false};
}

bool canDig(std::int32_t progress, std::int32_t gold) {
  return progress < kMineFull && gold >= mineLevel(progress).digPrice;
}

DigResult digResult(std::int32_t progress, std::int32_t goblinDraw, std::int32_t digDraw) {
  // The goblin outranks a success: at 71 with both draws 0 the result is goblin.
  if (progress >= kGoblinFrom && goblinDraw == 0) return DigResult::goblin;
  return digDraw == 0 ? DigResult::success : DigResult::failure;
}

std::optional<Banner> pickBanner(std::int32_t picks) {
  // Only exact counts match, so a count checked at 9 and next at 11 gets no banner.
  switch (picks) {
    case 10:
      return Banner{"Apprentice Miner", "Pick 10 times"};
    case 100:
      return Banner{"Skilled Miner", "Pick 100 times"};
    case 500:
      return Banner{"Master Miner", "Pick 500 times"};
    default:
      return std::nullopt;
  }
}

}  // namespace quorlin::rewards
