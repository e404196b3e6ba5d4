/*
 * Tests how a placement, a turn start and a match end change the match state, mostly through the
 * events these steps return. Cards are put straight onto the board to set a scene, then one card
 * is played through apply, and the events and the board left behind are compared with exact
 * values. Slots run from 1 to 9, row by row, and a card's four stats are its top, right, bottom
 * and left sides. Each table case builds its own state, because apply changes it in place.
 */
#include <gtest/gtest.h>

#include "rules/match.h"

namespace quorlin::rules {
namespace {

// The order of the parameters follows how often tests need them, so a plain card takes its stats
// alone. A life of 0 means the card has no countdown.
Card card(std::array<std::int32_t, 4> stats, std::vector<Skill> skills = {}, std::int32_t life = 0,
          std::int32_t id = 0) {
  Card c;
  c.id = id;
  c.stats = stats;
  c.skills = std::move(skills);
  c.life = life;
  // Must come after the skills and life are set, since it prepares the finished card for play.
  readyForPlay(c);
  return c;
}

constexpr std::array<std::int32_t, 4> kWeak{0, 0, 0, 0};
constexpr std::array<std::int32_t, 4> kStrong{10, 10, 10, 10};

// Holds a match where both hands are empty. Single player is switched off because against the CPU
// empty hands end the match, which would add a matchEnd event to every list compared.
struct Fixture {
  MatchState state;
  Fixture() { state.singlePlayer = false; }
  // Writes the slot directly, replacing what it held: no zone, heal or capture runs and placements
  // does not count it.
  void put(int slot, Card c, Side owner) {
    state.board.slots[slot] = BoardCard{std::move(c), owner};
  }
  Events play(int slot, Card c, Side side = Side::player) {
    return apply(state, {.side = side, .slot = slot, .card = std::move(c)});
  }
  // The slot must hold a card, since at returns null for an empty one and the result is
  // dereferenced.
  Side owner(int slot) const { return state.board.at(slot)->owner; }
};

// Keeps the events' order, which the tests rely on to see which link made a capture first.
std::vector<std::string> captures(const Events& events) {
  std::vector<std::string> out;
  for (const Event& e : events)
    if (e.kind == EventKind::capture) out.push_back(describe(e));
  return out;
}

TEST(Resolution, EventsComeInTheOrderThePlacementPlaysOut) {
  Fixture f;
  f.state.board.zones.fire = 5;
  // Beaten on its bottom, 1 against the placed card's top of 7, it then turns its left 6 on the
  // right 4 of slot 1.
  f.put(2, card({1, 1, 1, 6}, {}, 4), Side::enemy);  // taken by 5, then takes 1 with left 6
  f.put(1, card({1, 4, 1, 1}), Side::enemy);
  f.put(4, card(kStrong, {}, 3), Side::player);  // own: healed, never tested
  // FIRE on the fire zone lifts 6,1,1,1 to 7,2,2,2 first. HEAL then reaches both occupied
  // neighbours whoever owns them, and captures come last, so slot 2 is healed to 6 before it
  // changes sides.
  const Events events = f.play(5, card({6, 1, 1, 1}, {{"FIRE", 1}, {"HEAL", 2}}, 0, 77));
  std::vector<std::string> lines;
  for (const Event& e : events) lines.push_back(describe(e));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "placed 77 on 5 by player",
                       "fire zone on 5: 7,2,2,2",
                       "life on 2 from 5: 4 by 2 -> 6",
                       "life on 4 from 5: 3 by 2 -> 5",
                       "capture of 2 by 5 at link 1 for player",
                       "capture of 1 by 2 at link 2 for player",
                   }));
  EXPECT_EQ(f.state.board.at(2)->card.life, 6);
  EXPECT_EQ(f.state.board.at(5)->card.stats, (std::array<std::int32_t, 4>{7, 2, 2, 2}));
}

TEST(Resolution, ACardTwoBranchesReachGoesToTheBranchThatTestsItFirst) {
  // 5 takes 2 (its top) before 4 (its left); both then face 1: 2 with its left side against
  // 1's right, 4 with its top against 1's bottom. Links test in the order their cards fell.
  struct Case {
    const char* what;
    std::int32_t twoLeft, fourTop;
    std::vector<std::string> captures;
  };
  // The card on 1 has 5 on all sides, so a 9 takes it and a 0 does not. With 9 on both, slot 2 was
  // taken first and so tests first, and slot 1 is captured once.
  const Case cases[] = {
      {"both could: the first taken wins",
       9,
       9,
       {"capture of 2 by 5 at link 1 for player", "capture of 4 by 5 at link 1 for player",
        "capture of 1 by 2 at link 2 for player"}},
      {"only the later branch can",
       0,
       9,
       {"capture of 2 by 5 at link 1 for player", "capture of 4 by 5 at link 1 for player",
        "capture of 1 by 4 at link 2 for player"}},
      {"neither can",
       0,
       0,
       {"capture of 2 by 5 at link 1 for player", "capture of 4 by 5 at link 1 for player"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.put(2, card({0, 0, 0, c.twoLeft}), Side::enemy);
    f.put(4, card({c.fourTop, 0, 0, 0}), Side::enemy);
    f.put(1, card({5, 5, 5, 5}), Side::enemy);
    EXPECT_EQ(captures(f.play(5, card(kStrong))), c.captures) << c.what;
  }
}

// In the enemy cases the attacker's top on 5 meets the defender's bottom on 2, and it must be
// strictly higher.
TEST(Resolution, CapturesAreStrictArmourCountsUnlessPiercedAndOwnCardsAreSafe) {
  struct Case {
    const char* what;
    Card defender;
    Side defenderOwner;
    Card attacker;
    bool taken;
  };
  // Armour 2 lifts a bottom of 5 to 7, which a top of 7 can't beat; with pierce it is 7 against 5.
  // The mixed case of "armor" and "Pierce" shows that skill names match in any case.
  const Case cases[] = {
      {"equal values hold", card({0, 0, 7, 0}), Side::enemy, card({7, 0, 0, 0}), false},
      {"one lower falls", card({0, 0, 6, 0}), Side::enemy, card({7, 0, 0, 0}), true},
      {"armour holds", card({0, 0, 5, 0}, {{"ARMOR", 2}}), Side::enemy, card({7, 0, 0, 0}), false},
      {"pierce ignores armour", card({0, 0, 5, 0}, {{"armor", 2}}), Side::enemy,
       card({7, 0, 0, 0}, {{"Pierce", 1}}), true},
      {"own card never tested", card(kWeak), Side::player, card(kStrong), false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.put(2, c.defender, c.defenderOwner);
    EXPECT_EQ(captures(f.play(5, c.attacker)).size(), c.taken ? 1u : 0u) << c.what;
    EXPECT_EQ(f.owner(2), c.taken ? Side::player : c.defenderOwner) << c.what;
  }
}

TEST(Resolution, ZonesChangeThePlacedCardBeforeItsCaptures) {
  struct Case {
    const char* what;
    std::vector<Skill> skills;
    bool onFire;
    std::array<std::int32_t, 4> after;
    bool takes;  // the enemy above has bottom 7
  };
  // The enemy's bottom of 7 shows which value the capture used: FIRE 2 makes the top 6 an 8, which
  // takes it, while WATER 2 on fire makes it 4. With both skills on water the loss of 1 and the
  // gain of 1 cancel out, leaving 6.
  const Case cases[] = {
      {"fire on fire", {{"FIRE", 2}}, true, {8, 3, 3, 3}, true},
      {"water on fire, floored at 0", {{"WATER", 2}}, true, {4, 0, 0, 0}, false},
      {"both on water, clamped step by step",
       {{"FIRE", 1}, {"WATER", 1}},
       false,
       {6, 1, 1, 1},
       false},
      {"no zone skill", {}, true, {6, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    (c.onFire ? f.state.board.zones.fire1 : f.state.board.zones.water1) = 5;
    f.put(2, card({1, 1, 7, 1}), Side::enemy);
    f.play(5, card({6, 1, 1, 1}, c.skills));
    EXPECT_EQ(f.state.board.at(5)->card.stats, c.after) << c.what;
    EXPECT_EQ(f.owner(2), c.takes ? Side::player : Side::enemy) << c.what;
  }
}

TEST(Resolution, ATakenSlotOrNoSlotChangesNothing) {
  Fixture f;
  f.put(5, card(kWeak), Side::enemy);
  // Copied before the plays, so the comparison covers the whole board and not just slot 5.
  const Board before = f.state.board;
  EXPECT_TRUE(f.play(5, card(kStrong)).empty());
  // Slots 0 and 10 lie just outside 1 to 9 and must be refused like a taken slot, with no events
  // and no placement counted.
  EXPECT_TRUE(f.play(0, card(kStrong)).empty());
  EXPECT_TRUE(f.play(10, card(kStrong)).empty());
  EXPECT_EQ(f.state.board, before);
  EXPECT_EQ(f.state.placements, 0);
}

TEST(CardRules, LifeChangesKeepEveryCardOnTheBoard) {
  struct Case {
    std::int32_t life, delta, after;
  };
  // No countdown counts as 10 here, so 0 with -3 gives 7. A result of 10 or more goes back to 0,
  // as 9 + 1 does, and one below 1 stays at 1, so a curse alone never removes a card.
  for (const Case& c : {Case{4, 3, 7}, Case{8, 3, 0}, Case{2, -3, 1}, Case{0, -3, 7}, Case{0, 3, 0},
                        Case{0, -12, 1}, Case{9, 1, 0}})
    EXPECT_EQ(alteredLife(c.life, c.delta), c.after) << c.life << " " << c.delta;
  // The result is -2 and not 3 - 2 = 1: heal and curse are not added up, and GROWTH has no part in
  // it.
  EXPECT_EQ(healCurse(card(kWeak, {{"GROWTH", 1}, {"curse", 2}, {"HEAL", 3}})), -2);
  EXPECT_EQ(healCurse(card(kWeak)), 0);
}

TEST(TurnStart, GrowthWeaknessThenTheCountdownSlotBySlot) {
  Board board;
  // Growth stops at 10, so 10,9,0,5 becomes 10,10,1,6, and weakness then works on that result with
  // a floor of 0. Reversing the two would give 9,8,1,4 instead of 8,8,0,4.
  board.slots[1] = BoardCard{card({10, 9, 0, 5}, {{"GROWTH", 1}, {"WEAKNESS", 2}}, 2)};
  board.slots[3] = BoardCard{card(kWeak, {}, 1), Side::enemy};
  board.slots[7] = BoardCard{card(kWeak)};  // unlimited: nothing
  std::vector<std::string> lines;
  for (const Event& e : turnStart(board)) lines.push_back(describe(e));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "growth 1 on 1: 10,10,1,6",
                       "weakness -2 on 1: 8,8,0,4",
                       "countdown on 1: 2 -> 1",
                       "countdown on 3: 1 -> 0",
                       "removed from 3",
                   }));
  // A countdown that reaches 0 empties the slot, unlike a life of 0 from the start, which leaves
  // the card on 7 in place.
  EXPECT_EQ(board.at(3), nullptr);
  EXPECT_NE(board.at(7), nullptr);
}

TEST(MatchEnd, EndConditionsCloseThePlacementWithTheCounts) {
  struct Case {
    const char* what;
    int filled;  // slots 1..filled hold enemy cards before the placement on 9
    bool singlePlayer;
    bool handsEmpty;
    bool lastCard;
    EndReason reason;
  };
  const Case cases[] = {
      {"full board", 8, false, false, false, EndReason::fullBoard},
      {"both hands empty against the CPU", 2, true, true, false, EndReason::handsEmpty},
      {"hands empty online goes on", 2, false, true, false, EndReason::none},
      {"last card", 2, false, false, true, EndReason::lastCard},
      {"nothing ends it", 2, true, false, false, EndReason::none},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.state.singlePlayer = c.singlePlayer;
    // Strong enemy cards can't be taken by the weak card placed on 9, so the final counts stay at
    // 1 and the number filled.
    for (int p = 1; p <= c.filled; ++p) f.put(p, card(kStrong), Side::enemy);
    // One card in the enemy's hand is enough to keep the empty-hands rule out of the other cases.
    if (!c.handsEmpty) f.state.hand(Side::enemy).push_back(card(kWeak));
    const Events events = apply(f.state, {.slot = 9, .card = card(kWeak), .lastCard = c.lastCard});
    EXPECT_EQ(f.state.isGameOver, c.reason != EndReason::none) << c.what;
    if (c.reason == EndReason::none) {
      EXPECT_NE(events.back().kind, EventKind::matchEnd) << c.what;
      // A placement that does not end the match must leave it ready for the next turn.
      EXPECT_EQ(f.state.phase, Phase::turnOver) << c.what;
      continue;
    }
    const Event& end = events.back();
    EXPECT_EQ(end.kind, EventKind::matchEnd) << c.what;
    EXPECT_EQ(end.reason, c.reason) << c.what;
    EXPECT_EQ(end.playerCount, 1) << c.what;
    EXPECT_EQ(end.enemyCount, c.filled) << c.what;
  }
}

TEST(MatchEnd, OnlyTheLocalSideThatDidNotStartEndsWithItsLastCard) {
  struct Case {
    Side side, starting;
    bool tutorial, handEmpty, ends;
  };
  // The first case meets all the conditions. The next three each change one of them: who started,
  // the tutorial, the empty hand. The last gives the enemy side the same position, and it does not
  // end the match.
  for (const Case& c : {Case{Side::player, Side::enemy, false, true, true},
                        Case{Side::player, Side::player, false, true, false},
                        Case{Side::player, Side::enemy, true, true, false},
                        Case{Side::player, Side::enemy, false, false, false},
                        Case{Side::enemy, Side::player, false, true, false}}) {
    MatchState state;
    state.starting = c.starting;
    state.tutorial = c.tutorial;
    if (!c.handEmpty) state.hand(Side::player).push_back(card(kWeak));
    EXPECT_EQ(lastCardEnds(state, c.side), c.ends);
  }
}

}  // namespace
}  // namespace quorlin::rules
