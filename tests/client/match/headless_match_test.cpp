/*
 * Plays whole matches between training decks on a MatchHost and judges them by their outcome
 * alone: that they finish, that the counts fit a board of nine slots, and which deck wins more
 * often.
 */
#include "client/match/headless_match.h"

#include <gtest/gtest.h>

#include "client/match/game_mode_script.h"
#include "engine/core/log.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

TEST(HeadlessMatches, EveryMatchEndsAndTheHarderTrainingDeckWinsMost) {
  engine::log::setLevel(engine::log::Level::warn);
  MatchHost host(testing::kAssets, 3);
  // The chooser is shared by the whole process, so state left by earlier tests is cleared before
  // the matches are counted.
  AI2::shared().reset();
  AI2::shared().traceScores = false;
  int harder = 0, decided = 0;
  for (int i = 0; i < 30; ++i) {
    // Alternate sides so neither chooser's state favours a deck.
    const bool harderLocal = i % 2 == 0;
    MatchOutcome o = host.play(kTrainingDecks[harderLocal ? 2 : 1],
                               kTrainingDecks[harderLocal ? 1 : 2], LocalPlayer::mirror);
    ASSERT_TRUE(o.finished);
    EXPECT_GE(o.placements, 9);
    EXPECT_LE(o.pointsPlayer + o.pointsEnemy, 9);
    // A draw says nothing about which deck is stronger and stays out of both counts.
    if (o.iWin == 2) continue;
    ++decided;
    // iWin 0 is a win of the local side, so the two flags agree exactly when the harder deck won,
    // from whichever side it played.
    if ((o.iWin == 0) == harderLocal) ++harder;
  }
  // More than 60 percent in whole numbers: of 20 decided matches 12 are too few (120 > 120 fails)
  // and 13 are enough.
  EXPECT_GT(harder * 10, decided * 6);
  engine::log::setLevel(engine::log::Level::info);
}

TEST(HeadlessMatches, RandomLocalPlayStillReachesTheEnd) {
  engine::log::setLevel(engine::log::Level::warn);
  MatchHost host(testing::kAssets, 9);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(host.play(kTrainingDecks[0], kTrainingDecks[3], LocalPlayer::random).finished);
  // A short number picks a training deck by its index, while a list of ids comes back as it is.
  EXPECT_EQ(deckByName("2"), kTrainingDecks[2]);
  EXPECT_EQ(deckByName("1,2,3"), "1,2,3");
  engine::log::setLevel(engine::log::Level::info);
}

}  // namespace
}  // namespace quorlin
