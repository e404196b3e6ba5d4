/*
 * Pins the rating helpers to literal results: rank, range and badge at chosen ratings, then the
 * new rating, log line and gold of single steps.
 */
#include "client/online/rating_utils.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace quorlin {
namespace {

TEST(RatingUtils, RanksAndBadgesAtTheBandEdges) {
  struct Case {
    int elo, rank;
    const char* range;
    const char* badge;
  };
  // A band includes its lower bound: 99 is still rank 0, while 500 already starts rank 5. Ratings
  // outside the table are clamped, so -5 counts as rank 0.
  for (const Case& c :
       {Case{-5, 0, "0 - 100", "star_yellow"}, Case{99, 0, "0 - 100", "star_yellow"},
        Case{500, 5, "500 - 1000", "star_blue"}, Case{9999, 14, "9000 - 10000", "star_pink"},
        Case{10000, 15, "10000 - 12500", "star_black"},
        Case{60000, 21, "40000 - 50000", "star_white"}}) {
    EXPECT_EQ(Utils::GetRankFromElo(c.elo), c.rank) << c.elo;
    EXPECT_EQ(Utils::GetEloRangeFromElo(c.elo), c.range) << c.elo;
    EXPECT_EQ(Utils::GetBadgeFromRank(c.rank), c.badge) << c.elo;
  }
}

TEST(RatingUtils, StepsLogTheChange) {
  engine::log::LogCapture capture;
  EXPECT_EQ(Utils::GetEloAfterVictory(480, 0, 0), 500);
  EXPECT_TRUE(capture.contains("eloGain: 20 newElo: 500"));
  // The log keeps the full step of -15, although the result stops at 0.
  EXPECT_EQ(Utils::GetEloAfterLose(0, 10, 0), 0);
  EXPECT_TRUE(capture.contains("eloLoss: -15 newElo: 0"));
  EXPECT_EQ(Utils::GetEloAfterVictory(9000, 0, 1), 9005);
  EXPECT_TRUE(Utils::checkEloRankChanged(990, 1010));
  EXPECT_EQ(Utils::GetWinGold(500), 45);
}

}  // namespace
}  // namespace quorlin
