/*
 * Checks how the bot picks a card and a slot on the 3 by 3 board: the neighbour and capture
 * helpers first, then the terms of a card's score, then the choice itself. Slots run from 1 to 9
 * row by row, and a card's sides go top, right, bottom, left. ChooserTest::score gives the chooser
 * a board, zones and moves left before asking for one score, and the chooser keeps cardTaken and
 * elementStat from that call for the tests to read. The bot plays the enemy side, so the cards it
 * can capture are the player's.
 */
#include "client/cpu/ai2.h"

#include <gtest/gtest.h>

#include "rules/board.h"

namespace quorlin {
namespace {

// A PIERCE or ARMOR skill is also copied into the card's own pierce or armor value, as {"PIERCE",
// 1} gives pierce 1; other skills stay in the list only. A life of 0 means the card never leaves
// the board.
Card card(std::array<std::int32_t, 4> stats, std::vector<Skill> skills = {}, std::int32_t life = 0,
          std::int32_t rarity = 0) {
  Card c;
  c.name = "test";
  c.stats = stats;
  c.skills = std::move(skills);
  c.life = life;
  c.rarity = rarity;
  for (const Skill& s : c.skills) {
    if (s.name == "PIERCE") c.pierce = s.stat;
    if (s.name == "ARMOR") c.armor = s.stat;
  }
  return c;
}

// `player` true makes a card the bot may capture, false one of the bot's own. Armour is set
// directly here, without a skill.
rules::BoardCard onBoard(std::array<std::int32_t, 4> stats, bool player, std::int32_t life = 0,
                         std::int32_t armor = 0) {
  rules::BoardCard s;
  s.card.stats = stats;
  s.card.life = life;
  s.card.armor = armor;
  s.owner = player ? rules::Side::player : rules::Side::enemy;
  return s;
}

// Zones far from the slots the tests use unless they say otherwise.
constexpr std::array<std::int32_t, 4> kNoZones{0, 0, 0, 0};

struct ChooserTest : ::testing::Test {
  AI2 ai;
  rules::Board board;
  void SetUp() override { ai.traceScores = false; }
  float score(const Card& c, int slot, std::array<std::int32_t, 4> zones = kNoZones) {
    ai.setBoard(board, zones);
    // GetTurnLeft counts on the board handed over just before, so setBoard has to come first; the
    // score then depends on movesLeft.
    ai.movesLeft = ai.GetTurnLeft();
    return ai.GetCardScoreOnSlot(c, slot);
  }
};

TEST(BoardGeometry, NeighboursInTestOrder) {
  // neighbourSlot gives 0 where the board ends, which the condition drops. The tests run up, down,
  // right, left, so slot 5 gives 2, 8, 6, 4, whereas GetAdiacentSlots lists the same slots in
  // ascending order.
  auto order = [](int p) {
    std::vector<int> out;
    for (int t = 0; t < 4; ++t)
      if (int q = neighbourSlot(p, t)) out.push_back(q);
    return out;
  };
  EXPECT_EQ(order(1), (std::vector<int>{4, 2}));
  EXPECT_EQ(order(5), (std::vector<int>{2, 8, 6, 4}));
  EXPECT_EQ(order(9), (std::vector<int>{6, 8}));
  EXPECT_EQ(Utils::GetAdiacentSlots(5), (std::vector<std::int32_t>{2, 4, 6, 8}));
  EXPECT_EQ(Utils::GetAdiacentSlots(7), (std::vector<std::int32_t>{4, 8}));
  EXPECT_TRUE(Utils::GetAdiacentSlots(0).empty());
  EXPECT_TRUE(Utils::GetAdiacentSlots(10).empty());
}

// Equal values do not capture. Armour adds to the defending side, so 7 against 5 with armour 2 is
// a tie and fails; pierce 1 weakens that armour enough for the same 7 to win.
TEST(BoardGeometry, CaptureIsStrictAndArmourScalesWithPierce) {
  EXPECT_FALSE(captures(7, 0, 7, 0));
  EXPECT_TRUE(captures(7, 0, 6, 0));
  EXPECT_FALSE(captures(7, 0, 5, 2));
  EXPECT_TRUE(captures(7, 1, 5, 2));
}

TEST_F(ChooserTest, EmptyBoardDefenceIsTheMeanOfTheFreeFacingSides) {
  const Card c = card({8, 2, 4, 6});  // top, right, bottom, left
  EXPECT_FLOAT_EQ(score(c, 1), (4 + 2) / 2.f);
  EXPECT_FLOAT_EQ(score(c, 2), (4 + 2 + 6) / 3.f);
  EXPECT_FLOAT_EQ(score(c, 5), (8 + 4 + 2 + 6) / 4.f);
}

TEST_F(ChooserTest, ZoneBonusCountsForEveryTestOfTheEvaluatedCardOnly) {
  // Slot 5 on a Fire zone; enemy cards above (bottom 4) and below (top 4) of it.
  board.slots[2] = onBoard({5, 5, 4, 5}, true);
  board.slots[8] = onBoard({4, 5, 5, 5}, true);
  // The captured card on 2 would attack 1 with its left 5 against 1's right 5: only a bonus
  // would take it, and chained cards get none.
  board.slots[1] = onBoard({5, 5, 5, 5}, true);
  const Card fire = card({3, 3, 3, 3}, {{"FIRE", 2}});
  // Each entry is the slot a zone lies on, 0 for none; the first is Fire and the third Water.
  const std::array<std::int32_t, 4> fireOn5{5, 0, 0, 0};
  score(fire, 5, fireOn5);
  EXPECT_EQ(ai.cardTaken, 2);  // 3 + 2 > 4 above and below, not 1
  EXPECT_EQ(ai.elementStat, 2);
  const std::array<std::int32_t, 4> waterOn5{0, 0, 5, 0};
  score(fire, 5, waterOn5);
  EXPECT_EQ(ai.cardTaken, 0);
  EXPECT_EQ(ai.elementStat, -2);
}

// On a Fire zone FIRE 1 alone would give +1, but WATER 2 sets the result to -2; the two are not
// added up.
TEST_F(ChooserTest, WaterRuleDecidesForACardWithBothSkills) {
  const Card both = card({3, 3, 3, 3}, {{"FIRE", 1}, {"WATER", 2}});
  score(both, 5, {5, 0, 0, 0});
  EXPECT_EQ(ai.elementStat, -2);
}

TEST_F(ChooserTest, CaptureWorthDependsOnWhoIsAheadAndMovesLeft) {
  struct Case {
    int playerCards, botCards;
    float expectedA;
  };
  // Slot 5 attacks a weak enemy card on 2; strong cards on 1, 3, 4, 6, 7 leave few moves.
  for (const Case& c : {Case{3, 2, 30}, Case{2, 3, 1}}) {
    board = rules::Board();
    board.slots[2] = onBoard({1, 1, 1, 1}, true);
    // Starts at 1 because the weak card on 2 already counts for the player. For 3 v 2 the loop
    // gives 1 and 3 to the player and 4 and 6 to the bot, and leaves 7 empty. The bot is then
    // behind and a capture is worth 30; ahead, as in 2 v 3, it is worth 1.
    int placedPlayer = 1, placedBot = 0;
    for (int p : {1, 3, 4, 6, 7}) {
      bool player = placedPlayer < c.playerCards;
      if (!player && placedBot >= c.botCards) continue;
      board.slots[p] = onBoard({10, 10, 10, 10}, player);
      (player ? placedPlayer : placedBot)++;
    }
    const Card attacker = card({9, 0, 0, 0});
    float s = score(attacker, 5);
    ASSERT_LT(ai.movesLeft, 7);
    EXPECT_EQ(ai.cardTaken, 1);
    // d: the free-facing sides of 5 (bottom toward 8; right toward 6 when free).
    float d = 0;
    // These are side indexes into stats, not slots. Only 8 is free next to 5, and the attacker's
    // bottom is 0, so d adds nothing in either case.
    auto sides = ai.FindFreeAdiacentPos(5);
    for (int side : sides) d += attacker.stats[side];
    if (!sides.empty()) d /= static_cast<float>(sides.size());
    EXPECT_FLOAT_EQ(s, c.expectedA + d) << c.playerCards << " v " << c.botCards;
  }
}

TEST_F(ChooserTest, CaptureIsWorthThirtyWhenAtMostOneMoveIsLeft) {
  // The bot holds seven cards to one, a lead at which a capture would otherwise count 1; the
  // single free slot is what raises it to 30. No neighbour of 5 is free, so no defence is added.
  for (int p = 1; p <= 9; ++p) board.slots[p] = onBoard({10, 10, 10, 10}, false);
  board.slots[5].reset();
  board.slots[2] = onBoard({1, 1, 1, 1}, true);
  score(card({9, 0, 0, 0}), 5);
  EXPECT_EQ(ai.movesLeft, 1);
  EXPECT_FLOAT_EQ(score(card({9, 0, 0, 0}), 5), 30.f);
}

TEST_F(ChooserTest, SkillsRarityAndLifeTerms) {
  const Card plain = card({4, 4, 4, 4});
  // On an empty board this is the mean of four 4s, so base is 4 and the lines below show each term
  // as a difference from it. Scores may go negative: a life of 1 ends at 4 - 9 = -5.
  const float base = score(plain, 5);
  EXPECT_FLOAT_EQ(score(card({4, 4, 4, 4}, {{"ARMOR", 1}}), 5), base + 4);
  EXPECT_FLOAT_EQ(score(card({4, 4, 4, 4}, {{"GROWTH", 2}}), 5), base + 8);
  EXPECT_FLOAT_EQ(score(card({4, 4, 4, 4}, {{"WEAKNESS", 1}}), 5), base - 4);
  EXPECT_FLOAT_EQ(score(card({4, 4, 4, 4}, {{"PIERCE", 1}}), 5), base - 4);
  EXPECT_FLOAT_EQ(score(card({4, 4, 4, 4}, {}, 0, 2), 5), base - 4);  // Epic, board open
  EXPECT_FLOAT_EQ(score(card({4, 4, 4, 4}, {}, 2), 5), base - 6);
  EXPECT_FLOAT_EQ(score(card({4, 4, 4, 4}, {}, 1), 5), base - 9);
  EXPECT_FLOAT_EQ(score(card({4, 4, 4, 4}, {}, 4), 5), base);
}

TEST_F(ChooserTest, RarityCountsOnlyWhileMoreThanTwoSlotsAreFree) {
  // Only 8 and 9 stay free, so the 4 points an Epic loses on an open board are not taken off.
  for (int p = 1; p <= 7; ++p) board.slots[p] = onBoard({10, 10, 10, 10}, p % 2 == 0);
  const Card epic = card({4, 4, 4, 4}, {}, 0, 2);
  const Card common = card({4, 4, 4, 4});
  EXPECT_FLOAT_EQ(score(epic, 8), score(common, 8));
}

TEST_F(ChooserTest, LastMoveTermOnlyAfterAnEvenEstimate) {
  // An empty hand is enough here: the call still estimates the turns left, updates the flag and
  // counts in `moves`.
  ai.GetAIMove({}, board, kNoZones);  // 9 free: odd, the flag stays
  EXPECT_TRUE(ai.isLastMoveBot);
  board.slots[1] = onBoard({1, 1, 1, 1}, true);
  ai.GetAIMove({}, board, kNoZones);  // 8 free: even, cleared for good
  EXPECT_FALSE(ai.isLastMoveBot);
  board.slots[2] = onBoard({1, 1, 1, 1}, false);
  ai.GetAIMove({}, board, kNoZones);
  EXPECT_FALSE(ai.isLastMoveBot);
  EXPECT_EQ(ai.moves, 3);

  // Two free slots, the player ahead: a non-capturing unlimited card gets the critical 5.
  board = rules::Board();
  // Uses the same chooser on purpose: its flag was cleared by the calls above, and the last-move
  // term needs that.
  for (int p = 1; p <= 7; ++p) board.slots[p] = onBoard({10, 10, 10, 10}, p <= 4);
  const Card c = card({0, 0, 0, 0});
  EXPECT_FLOAT_EQ(score(c, 9), 5.f);  // no capture, d = left side 0, l = 5
}

TEST_F(ChooserTest, TurnsLeftCountCardsThatWillLeaveFirst) {
  board.slots[1] = onBoard({1, 1, 1, 1}, true, 2);
  board.slots[2] = onBoard({1, 1, 1, 1}, false, 0);
  board.slots[3] = onBoard({1, 1, 1, 1}, false, 9);
  ai.setBoard(board, kNoZones);
  // Six slots are free. The card with life 2 will leave in time and gives one turn back; life 9
  // lasts too long and life 0 never runs out.
  EXPECT_EQ(ai.GetTurnLeft(), 6 + 1);
}

TEST_F(ChooserTest, TiesGoToTheEarlierCardThenTheLowerSlot) {
  // A card of equal sides scores 5 on every slot of an empty board.
  const Card a = card({5, 5, 5, 5});
  const Card b = card({5, 5, 5, 5});
  const Card stronger = card({6, 6, 6, 6});
  // The answer is {index in the hand, slot}, the index from 0 and the slot from 1.
  EXPECT_EQ(ai.GetAIMove({&a, &b}, board, kNoZones), (std::array<std::int32_t, 2>{0, 1}));
  EXPECT_EQ(ai.GetAIMove({&a, &stronger}, board, kNoZones), (std::array<std::int32_t, 2>{1, 1}));
}

TEST_F(ChooserTest, LookAheadNeverChangesTheBoardItWasGiven) {
  // A weak card the 9s can take, so that trying out moves really involves captures that could leak
  // into the caller's board.
  board.slots[2] = onBoard({1, 1, 1, 1}, true);
  const rules::Board before = board;
  const Card c = card({9, 9, 9, 9});
  ai.GetAIMove({&c}, board, kNoZones);
  EXPECT_EQ(board, before);
}

}  // namespace
}  // namespace quorlin
