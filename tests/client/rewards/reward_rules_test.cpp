// The rewards' rules without a screen: the wheel's zones at every bound, its labels by rank
// in single precision, each zone's turn ending on its label, the star bar, the daily cycle's
// wrap, and the mine's price table, goblin depth and pick banners.
#include "client/rewards/reward_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlin::rewards {
namespace {

// Checks the reward rules as plain calls, with no app, scene or server behind them. Most tests
// walk a table of literal inputs and expected results, so a changed bound or price points to its
// own row. The wheel tests follow one chain: a draw picks a zone, the zone names a label slot, and
// that slot settles both the base prize and the angle where the turn must stop.
TEST(WheelRules, EachDrawFallsInItsZone) {
  const struct {
    std::int32_t n;
    std::string_view zone;
  } cases[] = {{1, "Gold0"},  {20, "Gold0"}, {21, "Gold1"}, {40, "Gold1"}, {41, "Gold2"},
               {45, "Gold2"}, {46, "Gold3"}, {50, "Gold3"}, {51, "Gem0"},  {70, "Gem0"},
               {71, "Gem1"},  {90, "Gem1"},  {91, "Gem2"},  {95, "Gem2"},  {96, "Gem3"},
               {100, "Gem3"}, {0, "Gold0"},  {101, "Gem3"}};
  // Draws 0 and 101 lie just outside 1 to 100 and still get a zone, the first and the last.
  for (const auto& c : cases) EXPECT_EQ(wheelZoneFor(c.n).name, c.zone) << c.n;
}

TEST(WheelRules, LabelsFollowTheRankInSinglePrecision) {
  const struct {
    std::int32_t rank;
    std::array<std::int32_t, 8> labels;
  } cases[] = {
      {0, {75, 200, 15, 350, 30, 250, 20, 150}},
      // 350 x 1.3f is 454.99997: the fraction is dropped.
      {3, {97, 260, 19, 454, 39, 325, 26, 195}},
      {10, {150, 400, 30, 700, 60, 500, 40, 300}},
  };
  for (const auto& c : cases) {
    // The multiplier stays a float: 350 times 1.3 worked out in double precision gives 455, one
    // more than the rank 3 row expects.
    const float multiplier = wheelMultiplier(c.rank);
    for (std::size_t k = 0; k < kWheelLabels.size(); ++k)
      EXPECT_EQ(wheelAmount(kWheelLabels[k], multiplier), c.labels[k])
          << "rank " << c.rank << " label " << k;
  }
}

TEST(WheelRules, EachZonePaysWhatItsLabelShowsAndItsTurnEndsOnIt) {
  for (const WheelZone& zone : kWheelZones) {
    SCOPED_TRACE(std::string(zone.name));
    // The zone's label is an index into kWheelLabels, not an amount.
    EXPECT_EQ(kWheelLabels[static_cast<std::size_t>(zone.label)], zone.basePrize);
    // Between nine and ten whole clockwise revolutions.
    EXPECT_LE(zone.turn, -9 * 360.0f);
    EXPECT_GE(zone.turn, -10 * 360.0f);
    // fmod drops the whole revolutions, so a difference of -3600 leaves zero while -3590 would
    // leave -10, a dagger resting beside its label.
    const float end = std::fmod(kDaggerStart + zone.turn - wheelLabelAngle(zone.label), 360.0f);
    // The remainder keeps the sign of the difference and may be -0.0, which still equals 0.0f.
    EXPECT_EQ(end, 0.0f);
  }
}

TEST(WheelRules, StarsFillByWins) {
  const std::pair<std::int32_t, float> cases[] = {{-1, 0}, {0, 0},   {1, 46},
                                                  {2, 72}, {3, 100}, {7, 100}};
  // The bar grows by 46, 26 and 28, so no even step per win would pass; counts below 0 and above 3
  // stay at the ends.
  for (auto [wins, stars] : cases) EXPECT_EQ(wheelStars(wins), stars) << wins;
}

TEST(DailyRules, TheCycleWrapsAfterFourteenAndPaysNothingOutsideIt) {
  EXPECT_EQ(nextDailyIndex(14), 0);
  EXPECT_EQ(nextDailyIndex(0), 1);
  EXPECT_EQ(nextDailyIndex(5), 6);
  // An index the server sent outside the cycle is sent back increased by one.
  EXPECT_EQ(nextDailyIndex(15), 16);
  EXPECT_EQ(nextDailyIndex(-1), 0);
  // Adding one here would overflow a signed integer, which is undefined, so the largest value
  // comes back unchanged.
  EXPECT_EQ(nextDailyIndex(INT32_MAX), INT32_MAX);
  // Indexes outside 0 to 14 give an empty optional; the lines below dereference theirs directly
  // because 5, 10 and 14 are inside.
  for (std::int32_t outside : {-1, 15, 99}) EXPECT_FALSE(dailyPrize(outside)) << outside;
  EXPECT_EQ(dailyPrize(5)->kind, DailyKind::cards);
  EXPECT_EQ(dailyPrize(10)->kind, DailyKind::card);
  EXPECT_EQ(dailyPrize(10)->amount, 1);
  EXPECT_EQ(dailyPrize(14)->amount, 100);
}

TEST(MineRules, ThePriceTableByProgress) {
  const struct {
    std::int32_t progress;
    std::int32_t price, prize;
    bool collect;
    int effect;
    bool many;
  } cases[] = {
      {0, 50, 0, false, -1, false},  {24, 50, 0, false, -1, false}, {25, 100, 10, true, 0, false},
      {49, 100, 10, true, 0, false}, {50, 150, 30, true, 1, false}, {74, 150, 30, true, 1, false},
      {75, 300, 70, true, 2, false}, {99, 300, 70, true, 2, false}, {100, 300, 200, true, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    // The rows hold both ends of each price band: 24 and 25 straddle the step where collecting
    // opens and digging goes from 50 to 100.
    const MineLevel level = mineLevel(c.progress);
    EXPECT_EQ(level.digPrice, c.price);
    EXPECT_EQ(level.collectPrize, c.prize);
    EXPECT_EQ(level.canCollect, c.collect);
    EXPECT_EQ(level.effect, c.effect);
    EXPECT_EQ(level.many, c.many);
  }
}

TEST(MineRules, DiggingNeedsThePriceAndRoomInTheBar) {
  const struct {
    std::int32_t progress, gold;
    bool dig;
  } cases[] = {{25, 99, false}, {25, 100, true}, {24, 50, true},
               {24, 49, false}, {95, 300, true}, {100, 100000, false}};
  // At progress 25 a dig costs 100, so 99 gold is one short; at 100 the bar is full and no amount
  // of gold helps.
  for (const auto& c : cases) EXPECT_EQ(canDig(c.progress, c.gold), c.dig) << c.progress;
}

TEST(MineRules, TheGoblinHidesFromSeventyOneOn) {
  EXPECT_EQ(digResult(70, 0, 1), DigResult::failure);
  EXPECT_EQ(digResult(70, 0, 0), DigResult::success);
  // From 71 a second argument of 0 brings the goblin before the third is considered: the same 0, 0
  // at progress 70 is a success.
  EXPECT_EQ(digResult(71, 0, 0), DigResult::goblin);
  EXPECT_EQ(digResult(71, 1, 0), DigResult::success);
  EXPECT_EQ(digResult(95, 49, 2), DigResult::failure);
}

TEST(MineRules, PickBannersAtTenHundredAndFiveHundred) {
  EXPECT_FALSE(pickBanner(9));
  EXPECT_EQ(pickBanner(10)->title, "Apprentice Miner");
  EXPECT_EQ(pickBanner(100)->text, "Pick 100 times");
  EXPECT_EQ(pickBanner(500)->title, "Master Miner");
  // A banner belongs to the exact count, not to every pick from there on.
  EXPECT_FALSE(pickBanner(501));
}

}  // namespace
}  // namespace quorlin::rewards
