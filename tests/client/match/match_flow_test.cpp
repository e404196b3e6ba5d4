#include <gtest/gtest.h>

#include "client/match/card_script.h"
#include "client/match/hand_script.h"
#include "client/match/slot_script.h"
#include "engine/scene/node.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::MatchFixture;

// The local side plays its first hand card on the first free slot at each turn.
void playFirstFree(GameScript& game) {
  game.onLocalTurnStarted = [&game] {
    auto cards = game.playerHandScript->cards();
    for (int p = 1; p <= 9 && !cards.empty(); ++p)
      if (!game.cardOnSlot(p)) {
        game.placeHandCard(*cards.front(), p);
        return;
      }
  };
}

TEST(MatchFlow, TrainingMatchPlaysToTheResultScreen) {
  MatchFixture f;
  GameScript& game = f.openTraining(0);
  playFirstFree(game);
  ASSERT_TRUE(f.runUntil([&] { return game.GameOverPanelSP->activeSelf(); }));
  EXPECT_GE(game.iWin, 0);
  EXPECT_EQ(game.points_Player + game.points_Enemy > 0, true);
}

}  // namespace
}  // namespace quorlin
