// The rules of the lobby's rewards that need no screen: the daily prize cycle, the wheel's
// zones, odds, labels and pointer turns, the stars of the wheel button, and the mine's price
// table, dig outcomes and pick banners. Plain values and functions of their inputs; any int
// input is accepted (out-of-range values are noted at each function).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorlin::rewards {

// --- Daily prize -------------------------------------------------------------------------

enum class DailyKind { card, cards, gold, gems };
struct DailyPrize {
  DailyKind kind;
  std::int32_t amount;  // card: the rarity; cards: how many commons; gold and gems: the sum
};
inline constexpr std::int32_t kDailyPrizeCount = 15;
inline constexpr std::array<DailyPrize, kDailyPrizeCount> kDailyPrizes{{
    {DailyKind::card, 0},
    {DailyKind::gold, 100},
    {DailyKind::gold, 150},
    {DailyKind::gold, 200},
    {DailyKind::gems, 20},
    {DailyKind::cards, 3},
    {DailyKind::gold, 200},
    {DailyKind::gold, 250},
    {DailyKind::gold, 300},
    {DailyKind::gems, 50},
    {DailyKind::card, 1},
    {DailyKind::gold, 300},
    {DailyKind::gold, 350},
    {DailyKind::gold, 400},
    {DailyKind::gems, 100},
}};
// The prize of `index`; none outside 0..14.
std::optional<DailyPrize> dailyPrize(std::int32_t index);
// The index after `index`: 0 after 14, else index + 1 (also outside the cycle, as sent back).
std::int32_t nextDailyIndex(std::int32_t index);

// --- Wheel -------------------------------------------------------------------------------

struct WheelZone {
  std::string_view name;   // the slice collider's name
  std::int32_t lastDraw;   // drawn for n up to this (and above the zone before)
  bool gold;               // gold, else gems
  std::int32_t basePrize;  // before the rank multiplier
  int label;               // the label "Prize" + label showing it
  float turn;              // degrees the pointer turns from kDaggerStart to stop on the label
};
inline constexpr std::array<WheelZone, 8> kWheelZones{{
    {"Gold0", 20, true, 150, 7, -3330},
    {"Gold1", 40, true, 200, 1, -3420},
    {"Gold2", 45, true, 250, 5, -3240},
    {"Gold3", 50, true, 350, 3, -3510},
    {"Gem0", 70, false, 15, 2, -3465},
    {"Gem1", 90, false, 20, 6, -3285},
    {"Gem2", 95, false, 30, 4, -3555},
    {"Gem3", 100, false, 75, 0, -3375},
}};
// The base numbers of labels 0..7.
inline constexpr std::array<std::int32_t, 8> kWheelLabels{75, 200, 15, 350, 30, 250, 20, 150};
inline constexpr float kDaggerStart = -45;
// Draws are 1..100; the zone of `n` (below 1 counts as 1, above 100 as 100).
const WheelZone& wheelZoneFor(std::int32_t n);
// Degrees at which label k sits: 180 - 45 k.
float wheelLabelAngle(int label);
// The rank's multiplier (10 rank + 100) / 100, in single precision.
float wheelMultiplier(std::int32_t rank);
// `base` times `multiplier` in single precision, the fraction dropped (350 x 1.3 gives 454).
std::int32_t wheelAmount(std::int32_t base, float multiplier);
// The wheel button's star bar (0..100) for `wins`: 0, 46, 72, then 100 from three wins.
float wheelStars(std::int32_t wins);
inline constexpr std::int32_t kWinsForWheel = 3;

// --- Mine --------------------------------------------------------------------------------

inline constexpr std::int32_t kMineFull = 100;
inline constexpr std::int32_t kMineStep = 5;
inline constexpr std::int32_t kGoblinFrom = 71;  // digs from this progress may find the goblin
inline constexpr std::int32_t kGoblinCard = 543;
struct MineLevel {
  std::int32_t digPrice;      // gold
  std::int32_t collectPrize;  // gems
  bool canCollect;
  int effect;  // index into Effect25, Effect50, Effect75, Effect100; -1 for none
  bool many;   // the prize image shows SpriteMany
};
// The price table's row of `progress` (below 0 as 0; 100 and above as 100).
MineLevel mineLevel(std::int32_t progress);
// Digging is offered below 100 when the gold covers the price.
bool canDig(std::int32_t progress, std::int32_t gold);
enum class DigResult { goblin, success, failure };
// One dig at `progress`: `goblinDraw` (0..49, read only from kGoblinFrom on; 0 is the goblin)
// and `digDraw` (0..2; 0 is a success).
DigResult digResult(std::int32_t progress, std::int32_t goblinDraw, std::int32_t digDraw);
struct Banner {
  std::string_view title, text;
};
// The achievement banner a pick count reaches (10, 100, 500), if any.
std::optional<Banner> pickBanner(std::int32_t picks);

}  // namespace quorlin::rewards
