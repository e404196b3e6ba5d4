/*
 * Plays the scripted tutorial through the UI event system, as taps and drags, and compares what
 * reached the board with the expected course. One callback, called again and again by runUntil,
 * closes panels, records new cards and makes the player's moves until the result screen is up. A
 * second test leaves the player's turn idle and checks that no card is played for them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/match/card_script.h"
#include "client/match/hand_script.h"
#include "client/match/slot_script.h"
#include "client/match/timer_script.h"
#include "engine/scene/node.h"
#include "engine/ui/event_system.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::MatchFixture;

struct Placement {
  std::int32_t card, slot;
  bool player;
  bool operator==(const Placement&) const = default;
};

// The one slot whose drop target is enabled during a scripted player turn.
int enabledSlot(GameScript& game) {
  // Gives 0 when no slot is enabled and -1 when several are: with 4 and 6 enabled, found becomes
  // 4, then -1. The caller's check for a positive target rejects both.
  int found = 0;
  for (int p = 1; p <= 9; ++p)
    if (game.slotScript(p)->enabled()) found = found ? -1 : p;
  return found;
}

TEST(Tutorial, TheScriptedCoursePlaysToItsResultScreen) {
  MatchFixture f;
  GameScript& game = f.openTraining(-1);
  auto& events = engine::ui::events();
  std::vector<Placement> course;
  std::vector<int> taps;
  bool wrongSlotTried = false;
  // Holds card id + 1 for each slot, with 0 for empty, because 0 is a real card id in this course.
  // Index 0 is unused.
  int seenCards[10] = {};

  auto step = [&] {
    // Taps close the explanation panels as they open.
    if (game.PanelTutorial->activeSelf()) {
      // Read before the click, so it is the counter's value while that panel was still showing.
      taps.push_back(game.CounterTutorial);
      EXPECT_TRUE(events.click(*game.PanelTutorial));
    }
    // Record what reached the board.
    for (int p = 1; p <= 9; ++p) {
      CardScript* c = game.cardOnSlot(p);
      int id = c ? c->card.id : 0;
      if (c && seenCards[p] != id + 1) {
        seenCards[p] = id + 1;
        // The side is taken from whose turn it is when the card is first seen, so the board has to
        // be scanned before the turn passes.
        course.push_back({id, p, game.isLocalTurn()});
      }
      if (!c) seenCards[p] = 0;
    }
    if (game.turnPhase == 1 && game.isLocalTurn() && !game.resolving && !game.isGameOver &&
        !game.playerHandScript->cards().empty()) {
      const int target = enabledSlot(game);
      EXPECT_GT(target, 0);
      CardScript* card = game.playerHandScript->cards().back();
      if (!wrongSlotTried) {
        // Only the highlighted slot takes the card: anything else sends it back.
        wrongSlotTried = true;
        // Slot 7 is the wrong slot unless it is the target, when 9 stands in. In this course the
        // player's first target is 8, so the drag goes to 7, still empty then.
        const int other = target == 7 ? 9 : 7;
        EXPECT_TRUE(events.drag(card->node(), *game.slot(other)));
        EXPECT_EQ(game.cardOnSlot(other), nullptr);
      }
      EXPECT_TRUE(events.drag(card->node(), *game.slot(target)));
    }
    return game.GameOverPanelSP->activeSelf();
  };
  const bool finished = f.runUntil(step, 900);
  ASSERT_TRUE(finished);

  // Sides alternate, starting with the opponent. Slot 5 appears twice, first with card 9 and last
  // with card 414; the changed id is what gets the second one recorded.
  const std::vector<Placement> expected{
      {9, 5, false}, {0, 8, true},    {33, 7, false}, {171, 4, true},  {27, 1, false},
      {27, 2, true}, {425, 3, false}, {573, 6, true}, {570, 9, false}, {414, 5, true}};
  EXPECT_EQ(course, expected);
  EXPECT_EQ((std::array{game.waterZone, game.waterZone1, game.fireZone, game.fireZone1}),
            (std::array{1, 6, 2, 9}));
  EXPECT_EQ(game.startingplayer, 1);
  // Panel0 -> Panel1 -> Panel2, then Panel3, Panel4, Panel5 -> Panel6, Panel7.
  EXPECT_EQ(taps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(game.timerTurn->timerActive);
  EXPECT_FALSE(game.GameOverPanelSP->find("CenterPanel/ButtonRetry")->activeSelf());
  EXPECT_TRUE(game.GameOverPanelSP->find("CenterPanel/Tutorial_win")->activeSelf());
}

TEST(Tutorial, TheTurnTimerNeverPlaysForThePlayer) {
  MatchFixture f;
  GameScript& game = f.openTraining(-1);
  ASSERT_TRUE(f.runUntil([&] { return game.turnPhase == 1 && game.isLocalTurn(); }));
  // Counted once the player may act, so a card played during the idle 120 seconds would show as a
  // smaller hand.
  const auto hand = game.playerHandScript->cards().size();
  f.app.advance(120);
  EXPECT_EQ(game.playerHandScript->cards().size(), hand);
  EXPECT_FALSE(game.isTimerEnded);
}

}  // namespace
}  // namespace quorlin
