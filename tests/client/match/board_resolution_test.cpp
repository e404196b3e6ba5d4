/*
 * Places cards on a nine-slot board and checks who owns what after a move, how long resolution
 * takes and how skills change stats and life. put() only sets a card down, while play() also
 * resolves it, chained captures included; tests that measure time use put() and then call
 * CheckPlayedCard themselves. Slots run in rows of three, so 5 has 2 above, 8 below, 6 to the
 * right and 4 to the left. Card values are listed top, right, bottom, left, and owner() is true
 * for the player. A life of 0 means unlimited.
 */
#include <gtest/gtest.h>

#include "client/match/timer_script.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "match_fixture.h"
#include "rules/board.h"

namespace quorlin {
namespace {

using testing::BoardFixture;
using testing::makeCard;

// The placed card's top 7 meets the bottom value of the card above it. Armour is added to the
// defender, so 5 + 2 = 7 is a tie and holds, while pierce compares with the bare 5 and captures.
TEST(BoardResolution, CapturesAreStrictAndArmourCountsUnlessPierced) {
  struct Case {
    const char* what;
    std::int32_t defenderBottom;
    std::vector<Skill> defenderSkills;
    std::vector<Skill> attackerSkills;
    bool captured;
  };
  const Case cases[] = {
      {"equal values", 7, {}, {}, false},
      {"one lower", 6, {}, {}, true},
      {"armour makes 5 into 7", 5, {{"ARMOR", 2}}, {}, false},
      {"pierce ignores armour", 5, {{"ARMOR", 2}}, {{"PIERCE", 1}}, true},
  };
  for (const Case& c : cases) {
    BoardFixture f;
    f.put(2, makeCard({1, 1, c.defenderBottom, 1}, c.defenderSkills), false);
    f.play(5, makeCard({7, 1, 1, 1}, c.attackerSkills), true);
    EXPECT_EQ(f.owner(2), c.captured) << c.what;
  }
}

TEST(BoardResolution, EachSlotTestsItsNeighboursTopBottomRightLeft) {
  struct Case {
    int slot;
    std::vector<int> checked;  // the placed card's slot, then every capture in test order
  };
  // The test order differs from the order of the card values: slot 1 has neighbours below and to
  // the right, and 4 is tested before 2.
  const Case cases[] = {{1, {1, 4, 2}}, {5, {5, 2, 8, 6, 4}}, {9, {9, 6, 8}}, {4, {4, 1, 7, 5}}};
  for (const Case& c : cases) {
    BoardFixture f;
    // Neighbours with all values 0 fall to the placed card's 10s but cannot beat each other, since
    // 0 against 0 is a tie. No further captures disturb the order.
    for (int q : Utils::GetAdiacentSlots(c.slot)) f.put(q, makeCard({0, 0, 0, 0}), false);
    // Started after the neighbours are placed, so that just the move itself is recorded.
    engine::log::LogCapture log;
    f.play(c.slot, makeCard({10, 10, 10, 10}), true);
    std::vector<int> checked;
    // The slot is read from the line's last character, which works because slots have a single
    // digit.
    for (const std::string& line : log.lines())
      if (line.find("Checking position ") != std::string::npos)
        checked.push_back(line.back() - '0');
    EXPECT_EQ(checked, c.checked) << c.slot;
    EXPECT_TRUE(log.contains("--- START CHECK CARD ---"));
  }
}

TEST(BoardResolution, OwnCardsAreNeverTested) {
  BoardFixture f;
  f.put(2, makeCard({0, 0, 0, 0}), true);
  f.put(4, makeCard({0, 0, 0, 0}), false);
  f.play(5, makeCard({10, 10, 10, 10}), true);
  EXPECT_TRUE(f.owner(2));
  EXPECT_TRUE(f.owner(4));
  // The player's three points are slots 2, 4 and 5; the own card on 2 counts although it was not
  // tested.
  EXPECT_EQ(f.game->points_Player, 3);
  EXPECT_EQ(f.game->points_Enemy, 0);
}

TEST(BoardResolution, ChainLinksWaitAndGoToThePlacer) {
  BoardFixture f;
  f.put(2, makeCard({1, 1, 1, 6}), false);  // taken by 5's top 7; then attacks 1 with left 6
  f.put(1, makeCard({1, 4, 1, 1}, {{"ARMOR", 1}}), false);  // right 4 + armour 1 = 5 < 6
  f.put(3, makeCard({1, 1, 1, 9}), false);                  // left 9: 2's right 1 does not take it
  CardScript& placed = f.put(5, makeCard({7, 1, 1, 1}), true);
  const double start = f.app.time();
  // Resolution is started by hand because play() would run past the wait that the next checks look
  // at.
  f.game->CheckPlayedCard(placed.card, 5);
  EXPECT_TRUE(f.owner(2));   // at once
  EXPECT_FALSE(f.owner(1));  // the chained link waits 0.4 s
  f.runUntil([&] { return f.owner(1); }, 2);
  EXPECT_GE(f.app.time() - start, 0.4);
  f.runUntil([&] { return !f.game->resolving; });
  f.app.advance(0.2);
  EXPECT_FALSE(f.owner(3));
  // Slots 5, 2 and 1 make the three points; the card on 3 stays with the enemy.
  EXPECT_EQ(f.game->points_Player, 3);
}

// The turn passes 0.1 s after the last link, and each captured card adds 0.4 s even if it takes
// nothing itself. Two links therefore give 0.1 + 2 * 0.4 = 0.9 s.
TEST(BoardResolution, EachChainLinkAddsFourTenthsBeforeTheTurnPasses) {
  struct Case {
    int links;
    double passesAfter;
  };
  for (const Case& c : {Case{0, 0.1}, Case{1, 0.5}, Case{2, 0.9}}) {
    BoardFixture f;
    if (c.links >= 1) f.put(2, makeCard({1, 1, 1, 6}), false);
    if (c.links >= 2) f.put(1, makeCard({1, 1, 1, 1}), false);
    CardScript& placed = f.put(5, makeCard({7, 1, 1, 1}), true);
    const double start = f.app.time();
    f.game->CheckPlayedCard(placed.card, 5);
    f.runUntil([&] { return !f.game->resolving; });
    EXPECT_NEAR(f.app.time() - start, c.passesAfter, 0.02) << c.links;
  }
}

TEST(BoardResolution, ACapturedSlotFadesToItsNewOwnerFromThreeTenthsOnOverOneSecond) {
  BoardFixture f;
  // The slot is coloured by hand so that the fade starts from a known colour.
  f.put(2, makeCard({1, 1, 1, 1}), false).node().parent()->color = kEnemyColor;
  CardScript& placed = f.put(5, makeCard({7, 1, 1, 1}), true);
  f.game->CheckPlayedCard(placed.card, 5);
  engine::Node& slot = *f.game->slot(2);
  // The samples fall at 0.29 s, just before the fade, at 0.79 s, about halfway, and at 1.34 s,
  // after its end at 1.3 s.
  f.app.advance(0.29);
  EXPECT_EQ(slot.color, kEnemyColor);
  f.app.advance(0.5);
  EXPECT_NE(slot.color, kEnemyColor);
  EXPECT_NE(slot.color, kPlayerColor);
  f.app.advance(0.55);
  EXPECT_EQ(slot.color, kPlayerColor);
}

// The link card's left 6 loses to 5 + 2 = 7 but beats the bare 5 with pierce. The placed card has
// no skill, so pierce can come only from the link card.
TEST(BoardResolution, AChainedCardUsesItsOwnPierceAgainstArmour) {
  struct Case {
    std::vector<Skill> linkSkills;  // of the card on 2, taken first
    bool secondTaken;               // slot 1: right 5 + armour 2 against 2's left 6
  };
  for (const Case& c : {Case{{}, false}, Case{{{"PIERCE", 1}}, true}}) {
    BoardFixture f;
    f.put(2, makeCard({1, 1, 1, 6}, c.linkSkills), false);
    f.put(1, makeCard({1, 5, 1, 1}, {{"ARMOR", 2}}), false);
    f.play(5, makeCard({7, 1, 1, 1}), true);
    EXPECT_TRUE(f.owner(2));
    EXPECT_EQ(f.owner(1), c.secondTaken);
  }
}

TEST(BoardResolution, ZoneEffectsLandBeforeTheCaptures) {
  struct Case {
    std::vector<Skill> skills;
    bool onFire;
    std::array<std::int32_t, 4> after;
    bool captured;  // enemy above with bottom 7
  };
  // Fire adds its amount to all four values, so 6 becomes 8 and beats the 7 above. Water
  // subtracts, so 6 becomes 4 and 1 - 2 stops at 0. When the card has both skills in equal
  // amounts, they cancel out.
  const Case cases[] = {
      {{{"FIRE", 2}}, true, {8, 3, 3, 3}, true},                  // printed 6 would not take 7
      {{{"WATER", 2}}, true, {4, 0, 0, 0}, false},                // floored at 0
      {{{"FIRE", 1}, {"WATER", 1}}, false, {6, 1, 1, 1}, false},  // both on Water: unchanged
  };
  for (const Case& c : cases) {
    BoardFixture f;
    (c.onFire ? f.game->fireZone : f.game->waterZone) = 5;
    f.put(2, makeCard({1, 1, 7, 1}), false);
    Card card = makeCard({6, 1, 1, 1}, c.skills);
    CardScript& placed = f.play(5, card, true);
    EXPECT_EQ(placed.card.stats, c.after);
    EXPECT_EQ(f.owner(2), c.captured);
  }
}

TEST(BoardResolution, HealAndCurseReachBothOwnersOneAndAHalfSecondsLater) {
  BoardFixture f;
  CardScript& own = f.put(2, makeCard({9, 9, 9, 9}, {}, 4), true);
  CardScript& enemy = f.put(4, makeCard({9, 9, 9, 9}, {}, 8), false);
  // The healer's values are all 0, so it captures nothing and both neighbours keep their owners
  // while the effect is pending.
  CardScript& healer = f.put(5, makeCard({0, 0, 0, 0}, {{"HEAL", 3}}), true);
  f.game->CheckPlayedCard(healer.card, 5);
  // 1.4 s is still before the effect, and 1.4 + 0.2 = 1.6 s is after it. The enemy's 8 + 3 = 11
  // goes over 9 and so becomes unlimited.
  f.app.advance(1.4);
  EXPECT_EQ(own.card.life, 4);
  f.app.advance(0.2);
  EXPECT_EQ(own.card.life, 7);
  EXPECT_EQ(enemy.card.life, 0);  // healed past 9: unlimited
  EXPECT_FALSE(enemy.node().find("Front/Life/TextLife")->activeSelf());

  // On an otherwise empty board the curse finds no target, and the curser's own life stays at 5.
  BoardFixture lonely;
  CardScript& curser = lonely.play(5, makeCard({0, 0, 0, 0}, {{"CURSE", 3}}, 5), true);
  lonely.app.advance(2);
  EXPECT_EQ(curser.card.life, 5);
}

TEST(CardLife, AlterLifeKeepsEveryCardOnTheBoard) {
  struct Case {
    std::int32_t life, delta, after;
  };
  // A gain past 9 turns into 0, unlimited, and a loss stops at 1, so no change of life removes a
  // card. A loss on an unlimited card counts down from 10: -3 gives 7, -5 gives 5 and -12 is held
  // at 1. A gain leaves it unlimited.
  for (const Case& c : {Case{4, 3, 7}, Case{8, 3, 0}, Case{2, -3, 1}, Case{2, -5, 1},
                        Case{0, -3, 7}, Case{0, -5, 5}, Case{0, 3, 0}, Case{0, -12, 1}}) {
    BoardFixture f;
    CardScript& card = f.put(1, makeCard({1, 1, 1, 1}, {}, c.life), true);
    card.applyLifeChange(c.delta);
    EXPECT_EQ(card.card.life, c.after) << c.life << " " << c.delta;
    // The icon shows the life the card has: a number on "hearth", or "dead" alone.
    engine::Node& icon = *card.node().find("Front/Life");
    engine::Node& number = *icon.find("TextLife");
    EXPECT_EQ(icon.getComponent<engine::ui::Image>()->sprite, c.after > 0 ? "hearth" : "dead");
    EXPECT_EQ(number.activeSelf(), c.after > 0);
    if (c.after > 0)
      EXPECT_EQ(number.getComponent<engine::ui::Text>()->text, std::to_string(c.after));
  }
}

// One call of EotEvents covers both owners. Growth stops at 10 and weakness at 0, so {10, 9, 0, 5}
// becomes {10, 10, 1, 6} with growth 1 and {8, 7, 0, 3} with weakness 2.
TEST(CardLife, TurnStartsGrowWeakenAndCountDown) {
  BoardFixture f;
  CardScript& grower = f.put(1, makeCard({10, 9, 0, 5}, {{"GROWTH", 1}}), true);
  CardScript& weak = f.put(2, makeCard({10, 9, 0, 5}, {{"WEAKNESS", 2}}), false);
  f.put(3, makeCard({1, 1, 1, 1}, {}, 1), true);
  f.game->EotEvents();
  EXPECT_EQ(grower.card.stats, (std::array<std::int32_t, 4>{10, 10, 1, 6}));
  EXPECT_EQ(weak.card.stats, (std::array<std::int32_t, 4>{8, 7, 0, 3}));
  // The life-1 card left at once: the slot is free, white and counts for no one.
  EXPECT_EQ(f.game->cardOnSlot(3), nullptr);
  EXPECT_EQ(f.game->slot(3)->color, kEmptySlotColor);
  // Points are recounted explicitly, and the two cards left on slots 1 and 2 give a total of 2.
  f.game->countPoints();
  EXPECT_EQ(f.game->points_Player + f.game->points_Enemy, 2);
  f.play(3, makeCard({1, 1, 1, 1}), true);
  EXPECT_NE(f.game->cardOnSlot(3), nullptr);
  // Unlimited cards stay through any number of turn starts.
  for (int i = 0; i < 20; ++i) f.game->EotEvents();
  EXPECT_NE(f.game->cardOnSlot(1), nullptr);
}

TEST(BoardResolution, TheNinthCardEndsTheMatchAfterItsCaptures) {
  BoardFixture f;
  GameModeScript::isMultiplayer = false;
  f.game->isMultiplayer = false;
  // Even slots go to the player and odd ones to the enemy, four each, so the ninth card decides
  // the majority.
  for (int p = 1; p <= 8; ++p) f.put(p, makeCard({1, 1, 1, 1}), p % 2 == 0);
  // The turn timer is started first, so that finding it inactive afterwards shows the end of the
  // match stopped it.
  f.game->timerTurn->StartTimer(45);
  f.play(9, makeCard({9, 9, 9, 9}), true);
  EXPECT_TRUE(f.game->isGameOver);
  EXPECT_FALSE(f.game->timerTurn->timerActive);
  // 6 and 8 captured by 9: player 2, 4, 6, 8, 9 plus nothing else = 5 of 9.
  f.runUntil([&] { return f.game->iWin >= 0; }, 5);
  EXPECT_EQ(f.game->iWin, 0);
}

}  // namespace
}  // namespace quorlin
