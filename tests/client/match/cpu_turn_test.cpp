#include <gtest/gtest.h>

#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/hand_script.h"
#include "client/match/timer_script.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::BoardFixture;
using testing::makeCard;

// The chooser reads the card views of the match screen: owners, sides, armour from the skills,
// life and the zones. The expected scores are worked out by hand from the scoring rule.
TEST(CpuTurn, ChooserScoresTheBoardOfTheScreenAndLeavesItsOwnersAlone) {
  BoardFixture f;
  AI2 chooser;
  chooser.traceScores = false;
  f.game->fireZone = 5;
  f.put(1, makeCard({5, 4, 5, 5}), true);
  f.put(2, makeCard({3, 3, 2, 6}, {{"Armor", 1}}), true);
  f.put(3, makeCard({1, 1, 1, 1}), false);
  f.put(6, makeCard({2, 2, 2, 2}, {}, 2), true);
  Card fire = makeCard({3, 1, 4, 2}, {{"FIRE", 1}});
  fire.rarity = kRarityRare;
  CardScript& weak = *f.game->enemyHandScript->addCard(makeCard({0, 0, 0, 0}, {}, 1));
  CardScript& strong = *f.game->enemyHandScript->addCard(fire);

  const auto move =
      chooser.GetAIMove({&weak.card, &strong.card}, f.game->boardSnapshot(), f.game->elementsFB());
  // 5 free slots and the card on 6 leaves within them: 6 placements left, an even count.
  EXPECT_EQ(chooser.movesLeft, 6);
  EXPECT_FALSE(chooser.isLastMoveBot);
  EXPECT_EQ(chooser.playerCardsCount, 3);
  EXPECT_EQ(chooser.botCardsCount, 1);
  EXPECT_EQ(move, (std::array<std::int32_t, 2>{1, 5}));

  struct Case {
    int slot;
    float score;
    int taken;
  };
  const Case cases[] = {
      // Fire zone, +1 on every test: 2 falls (2 + armour 1 < 3 + 1), then 2 takes 1 (4 < 6)
      // with no bonus; 6 holds (2 < 1 + 1 fails). Player ahead, 6 left: a = 30 x 2. d over
      // bottom and left (4 + 1 and 2 + 1) = 4. Rare with more than 2 free slots: -2.
      {5, 60 + 4 - 2, 2},
      // No capture (1's bottom 5 against top 3); d = (bottom 4 + right 1) / 2; the even
      // estimate allows the last-move term 1 for an unlimited card.
      {4, 2.5f + 1 - 2, 0},
      // Both neighbours empty: no test; d over top and right = (3 + 1) / 2.
      {7, 2 + 1 - 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(chooser.GetCardScoreOnSlot(strong.card, c.slot), c.score) << c.slot;
    EXPECT_EQ(chooser.cardTaken, c.taken) << c.slot;
  }
  // Life 1 costs 9; no capture anywhere; d of sides 0.
  EXPECT_FLOAT_EQ(chooser.GetCardScoreOnSlot(weak.card, 5), 0 + 1 - 9);

  for (int p : {1, 2, 6}) EXPECT_TRUE(f.owner(p)) << p;
  EXPECT_FALSE(f.owner(3));

  // The board's own resolution of the chosen move takes what the look-ahead counted.
  f.play(5, strong.card, false);
  EXPECT_FALSE(f.owner(2));
  EXPECT_FALSE(f.owner(1));
  EXPECT_TRUE(f.owner(6));
}

TEST(CpuTurn, TheCpuPlacesItsBestCardTwoSecondsAfterItsTurnStarts) {
  BoardFixture f;
  f.game->chooser->traceScores = false;
  const Card chicken = *XmlReaderScript::getCardFromID(0);
  const Card hen = *XmlReaderScript::getCardFromID(1);
  // The hand computation below assumes these catalogue values.
  ASSERT_EQ(chicken.stats, (std::array<std::int32_t, 4>{3, 2, 2, 2}));
  ASSERT_EQ(hen.stats, (std::array<std::int32_t, 4>{4, 2, 4, 2}));
  ASSERT_EQ(hen.life, 0);
  f.game->enemyHandScript->addCard(chicken);
  f.game->enemyHandScript->addCard(hen);
  // Empty board, 9 placements left (odd: no last-move term). The hen's best slots are 4 and
  // 6, (top 4 + bottom 4 + right or left 2) / 3; the chicken's best is 2.5 on 7 and 9. The
  // tie between 4 and 6 goes to the lower slot.
  engine::log::LogCapture log;
  const double start = f.app.time();
  f.game->startRoutine(f.game->CPUMakeMove());
  f.app.advance(1.9);
  EXPECT_EQ(f.game->enemyHandScript->cards().size(), 2u);
  ASSERT_TRUE(f.runUntil([&] { return f.game->cardOnSlot(4) != nullptr; }, 5));
  EXPECT_NEAR(f.app.time() - start, 2.0, 0.05);
  EXPECT_EQ(f.game->cardOnSlot(4)->card.id, 1);
  EXPECT_FALSE(f.owner(4));
  EXPECT_EQ(f.game->enemyHandScript->cards().size(), 1u);
  EXPECT_EQ(f.game->IDMove, 1);
  EXPECT_TRUE(log.contains("Move #1 CardID:1 pos:4"));
  EXPECT_TRUE(log.contains("BEST MOVE ---> Barnyard Chicken on 4 ---> 3.3333333"));
}

TEST(CpuTurn, AgainstTheBotTheCpuThinksTwoSecondsMoreAtLeast) {
  struct Case {
    bool bot;
    std::int32_t gameMode, arenaType;
    double earliest, latest;  // seconds from the start of the CPU's turn
  };
  const Case cases[] = {
      {false, kModeTraining, 0, 2, 2},
      {true, kModeRanked, 0, 2 + 2, 2 + 14},
      {true, kModeArena, kArenaTypeShortTurns, 2 + 2, 2 + 7},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      BoardFixture f;
      f.app.random().reseed(round);
      f.game->chooser->traceScores = false;
      f.game->searchBot = c.bot;
      f.game->gameMode = c.gameMode;
      GameModeScript::arenaType = c.arenaType;
      f.game->enemyHandScript->addCard(*XmlReaderScript::getCardFromID(0));
      const double start = f.app.time();
      f.game->startRoutine(f.game->CPUMakeMove());
      auto placed = [&] {
        for (int p = 1; p <= 9; ++p)
          if (f.game->cardOnSlot(p)) return true;
        return false;
      };
      ASSERT_TRUE(f.runUntil(placed, 30));
      const double took = f.app.time() - start;
      EXPECT_GE(took, c.earliest - 0.05) << c.bot << " " << c.gameMode;
      EXPECT_LE(took, c.latest + 0.05) << c.bot << " " << c.gameMode;
    }
  }
}

// Against the bot, about one CPU turn in twelve opens with an emote of the opponent; the
// computer of training never shows one.
TEST(CpuTurn, TheBotSometimesOpensItsTurnWithAnEmote) {
  for (bool bot : {true, false}) {
    int emotes = 0;
    const int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
      BoardFixture f;
      f.app.random().reseed(round);
      f.game->chooser->traceScores = false;
      f.game->searchBot = bot;
      f.game->gameMode = bot ? kModeRanked : kModeTraining;
      f.game->enemyHandScript->addCard(*XmlReaderScript::getCardFromID(0));
      f.game->startRoutine(f.game->CPUMakeMove());
      f.app.advance(2.5);
      emotes += f.game->EmoteEnemy->activeSelf();
    }
    if (bot) {
      EXPECT_GT(emotes, 0);
      EXPECT_LT(emotes, rounds / 4);
    } else {
      EXPECT_EQ(emotes, 0);
    }
  }
}

}  // namespace
}  // namespace quorlin
