/*
 * Pins the rating arithmetic to fixed numbers: the rank, range text and badge an Elo leads to, the
 * points a match moves and the gold a win pays. The calls share no state, so a failing line points
 * at one band edge or one step size.
 */
#include "protocol/rating.h"

#include <gtest/gtest.h>

namespace {

TEST(Rating, RankBandsAndRangeTexts) {
  struct Case {
    int elo;
    int rank;
    const char* range;
  };
  // Values on both sides of an edge catch an off-by-one: 499 is still rank 4 while 500 opens rank
  // 5. Below 0 and above 50000 the end bands apply.
  const Case cases[] = {{-5, 0, "0 - 100"},           {99, 0, "0 - 100"},
                        {100, 1, "100 - 200"},        {499, 4, "400 - 500"},
                        {500, 5, "500 - 1000"},       {9999, 14, "9000 - 10000"},
                        {10000, 15, "10000 - 12500"}, {39999, 20, "30000 - 40000"},
                        {40000, 21, "40000 - 50000"}, {60000, 21, "40000 - 50000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::GetRankFromElo(c.elo), c.rank) << c.elo;
    EXPECT_EQ(Utils::GetEloRangeFromElo(c.elo), c.range) << c.elo;
  }
  EXPECT_EQ(Utils::GetBadgeNameFromRank(4), "star_yellow");
  EXPECT_EQ(Utils::GetBadgeNameFromRank(19), "star_black");
  EXPECT_EQ(Utils::GetBadgeNameFromRank(20), "star_white");
}

TEST(Rating, StepsByOwnRankAndMode) {
  // Victory moves its first argument and Lose its second. In mode 0 the step shrinks with rank:
  // 480 gains 20, 2500 gains 10.
  EXPECT_EQ(Utils::GetEloAfterVictory(480, 9000, 0), 500);
  // The result stops at 0 instead of going negative.
  EXPECT_EQ(Utils::GetEloAfterLose(9000, 10, 0), 0);
  EXPECT_EQ(Utils::GetEloAfterVictory(990, 0, 0), 1010);
  EXPECT_TRUE(Utils::checkEloRankChanged(990, 1010));
  EXPECT_FALSE(Utils::checkEloRankChanged(1000, 1010));
  EXPECT_EQ(Utils::GetEloAfterVictory(2500, 0, 0), 2510);
  EXPECT_EQ(Utils::GetEloAfterLose(0, 12000, 0), 11997);
  EXPECT_EQ(Utils::GetEloAfterVictory(50, 0, 1), 55);
  EXPECT_EQ(Utils::GetEloAfterLose(0, 50, 1), 47);
  // The largest int stays as it is, where adding a step would overflow.
  EXPECT_EQ(Utils::GetEloAfterVictory(2147483647, 0, 0), 2147483647);
}

TEST(Rating, WinGold) {
  // The expected amounts fit 20 + 5 * rank: 500 is rank 5, so 20 + 25 = 45.
  EXPECT_EQ(Utils::GetWinGold(0), 20);
  EXPECT_EQ(Utils::GetWinGold(2500), 55);
  EXPECT_EQ(Utils::GetWinGold(500), 45);
  EXPECT_EQ(Utils::GetWinGold(45000), 125);
}

}  // namespace
