// The arena page's rules without the screen: the tournament record, deck rules, the action
// button, the countdown's label and the prize brackets.
#include "client/competitive/arena_rules.h"

#include <gtest/gtest.h>

#include "protocol/arena_rules.h"

namespace quorlin::arena {
namespace {

// Order of the fields: id, type, start, open flag, seven prizes, the server's current time. The
// closing slash lets a test append the ranking directly.
const std::string kRecord =
    "12/3/2026-12-20 00:00:00/1/500/300/200/100/2000/1000/500/2026-12-23 12:00:00/";

// The slash inside the name "A/B" shows that splitting stops after the twelfth field; whatever
// follows is taken whole as the ranking.
TEST(TournamentRecord, ReadsTheFieldsAndTheRestAsTheRanking) {
  auto r = parseTournamentRecord(
      kRecord + R"([{"position":"1","name":"A/B","id":"7","dummy":"1005","GotReward":"0"}])");
  // ASSERT rather than EXPECT, because the lines below dereference the result and must not run
  // when it is empty.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->tournamentId, 12);
  EXPECT_EQ(r->tournamentType, 3);
  EXPECT_TRUE(r->open);
  EXPECT_EQ(r->valuePrizes[6], "500");
  // (start + 5 days) - now: 1 day 12 hours.
  EXPECT_EQ(r->remainingSeconds, 36 * 3600);
  ASSERT_TRUE(r->ranking);
  ASSERT_EQ(r->ranking->size(), 1u);
  EXPECT_EQ((*r->ranking)[0].name, "A/B");
  EXPECT_EQ((*r->ranking)[0].dummy, "1005");
  // The same start and current time with the open flag at 0: the target becomes 27 December 00:00,
  // three and a half days away, which is 84 hours.
  auto closed = parseTournamentRecord(
      "12/3/2026-12-20 00:00:00/0/500/300/200/100/2000/1000/500/2026-12-23 12:00:00/[]");
  ASSERT_TRUE(closed);
  EXPECT_FALSE(closed->open);
  EXPECT_EQ(closed->remainingSeconds, 84 * 3600);  // (start + 7 days) - now
}

TEST(TournamentRecord, AnswersThatDoNotReadAreRefusedAndABadRankingIsNull) {
  // The longer records each spoil one field: the id, a type of 9, the start, then the current
  // time. One unreadable field refuses the whole record.
  for (const char* bad : {"", "-1", "12/3/2026-12-20 00:00:00/1",
                          "x/3/2026-12-20 00:00:00/1/1/2/3/4/5/6/7/2026-12-23 12:00:00/[]",
                          "12/9/2026-12-20 00:00:00/1/1/2/3/4/5/6/7/2026-12-23 12:00:00/[]",
                          "12/3/someday/1/1/2/3/4/5/6/7/2026-12-23 12:00:00/[]",
                          "12/3/2026-12-20 00:00:00/1/1/2/3/4/5/6/7/later/[]"})
    EXPECT_FALSE(parseTournamentRecord(bad)) << bad;
  // A bad ranking is milder than a bad field: the record still parses, the ranking is empty and
  // rankingError is filled, so a caller must check `ranking` before using it.
  for (const char* ranking : {"null", "{\"a\":1}", "[{\"position\":", ""}) {
    auto r = parseTournamentRecord(kRecord + ranking);
    ASSERT_TRUE(r) << ranking;
    EXPECT_FALSE(r->ranking) << ranking;
    EXPECT_FALSE(r->rankingError.empty());
  }
  // Entries that are not objects are skipped; members that are not texts read as empty.
  auto r = parseTournamentRecord(kRecord + R"([3,{"position":1,"id":"7"}])");
  ASSERT_TRUE(r && r->ranking);
  ASSERT_EQ(r->ranking->size(), 1u);
  EXPECT_EQ((*r->ranking)[0].position, "");
  EXPECT_EQ((*r->ranking)[0].id, "7");
}

// Whole days win from 86400 seconds up, and the remainder is dropped. Below that come hours and
// minutes, rounded down: 86399 is 23:59 with 59 seconds left over. Under 60 seconds the label is
// fixed, zero included.
TEST(ArenaCountdown, LabelsByTimeLeft) {
  struct Case {
    double seconds;
    const char* label;
  } cases[] = {
      {3 * 86400 + 5, "> 3 DAYS"},
      {2 * 86400, "> 2 DAYS"},
      {86400 + 3 * 3600, "> 1 DAY"},
      {86400, "> 1 DAY"},
      {86399, "23:59"},
      {5 * 3600 + 7 * 60 + 30, "05:07"},
      {60, "00:01"},
      {59.9, "< 1 MINUTE"},
      {40, "< 1 MINUTE"},
      {0, "< 1 MINUTE"},
  };
  for (const auto& c : cases) EXPECT_EQ(countdownLabel(c.seconds), c.label) << c.seconds;
}

TEST(ArenaBrackets, ValueChestAndCurrencyByPosition) {
  // Each letter marks its slot, so an expected value tells which index was picked: position 3
  // gives "c", index 2.
  const std::array<std::string, 7> prizes = {"a", "b", "c", "d", "e", "f", "g"};
  struct Case {
    std::int32_t position;
    const char* value;
    int chest;
    // The brackets end at 10, 50 and 100, and both sides of each edge are listed. Zero and
    // negative positions fall into the last bracket, not the first.
    bool gems;
  } cases[] = {
      {1, "a", 2, true},    {3, "c", 2, true},     {4, "d", 1, true},   {10, "d", 1, true},
      {11, "e", 0, false},  {50, "e", 0, false},   {51, "f", 0, false}, {100, "f", 0, false},
      {101, "g", 0, false}, {9999, "g", 0, false}, {0, "g", 0, false},  {-4, "g", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetValueFromPosition(prizes, c.position), c.value) << c.position;
    auto bracket = protocol::arena::bracketOf(c.position);
    EXPECT_EQ(bracket.chestRarity, c.chest) << c.position;
    EXPECT_EQ(bracket.gems, c.gems) << c.position;
  }
  // Text that is no number becomes 9999, which the table above places in the last bracket, so a
  // broken position earns no better prize.
  EXPECT_EQ(positionNumber("x"), 9999);
  EXPECT_EQ(positionNumber("12"), 12);
}

Card card(int rarity, bool foil) {
  Card c;
  c.rarity = rarity;
  c.isFoil = foil;
  return c;
}

// 15 entries: `golden` foil commons, `rare` rares, `epic` epics, the rest plain commons.
std::vector<std::optional<Card>> deck(int golden, int rare = 0, int epic = 0, int size = 15) {
  std::vector<std::optional<Card>> d;
  // The index picks the kind, golden first: deck(0, 4, 2) puts rares at 0 to 3, epics at 4 and 5,
  // and plain commons at 6 to 14.
  for (int i = 0; i < size; ++i)
    d.push_back(i < golden                 ? card(0, true)
                : i < golden + rare        ? card(1, false)
                : i < golden + rare + epic ? card(2, false)
                                           : card(0, false));
  return d;
}

TEST(ArenaDeckRules, EachTypesRuleOnTheActiveDeck) {
  // What the rows pin down: type 0 needs 15 entries, type 1 refuses a single rare or epic, type 3
  // passes with 5 golden cards but not 4, and type 6 accepts rares but no epic.
  struct Case {
    int type;
    std::vector<std::optional<Card>> deck;
    bool ready;
  } cases[] = {
      {0, deck(0, 4, 2), true}, {0, deck(0, 0, 0, 14), false}, {0, {}, false},
      {1, deck(3), true},       {1, deck(0, 1), false},        {1, deck(0, 0, 1), false},
      {3, deck(5), true},       {3, deck(4), false},           {3, {}, false},
      {6, deck(0, 6), true},    {6, deck(0, 6, 1), false},     {4, deck(0, 4, 2), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deckFollowsRule(c.type, c.deck), c.ready) << c.type << " " << c.deck.size();
  // The size is still 15, so this shows that counting entries is not enough: each one must also
  // hold a card.
  auto holed = deck(0);
  holed[7].reset();  // an entry that names no card
  EXPECT_FALSE(deckFollowsRule(0, holed));
}

TEST(ArenaButton, FollowsPhaseParticipationAndPrize) {
  // The two differ only in the last member, the reward flag, which decides between GET PRIZE and
  // no button once the arena is closed.
  LadderArenaItem joined{"4", "Me", "7", "1000", "0"};
  LadderArenaItem collected{"4", "Me", "7", "1000", "1"};
  // `canPlay` matters only to a participant in an open arena: it hides the button but leaves
  // status 1 and the label FIGHT. JOIN stays visible without it.
  struct Case {
    bool open;
    const LadderArenaItem* own;
    bool canPlay;
    int status;
    bool shown;
    const char* label;
  } cases[] = {
      {true, &joined, true, 1, true, "FIGHT"},      {true, &joined, false, 1, false, "FIGHT"},
      {true, nullptr, true, 0, true, "JOIN"},       {true, nullptr, false, 0, true, "JOIN"},
      {false, &joined, true, 2, true, "GET PRIZE"}, {false, &collected, true, -1, false, ""},
      {false, nullptr, true, -1, false, ""},
  };
  for (const auto& c : cases) {
    auto b = actionButton(c.open, c.own, c.canPlay);
    EXPECT_EQ(b.status, c.status);
    EXPECT_EQ(b.shown, c.shown);
    EXPECT_EQ(b.label, c.label);
  }
}

TEST(ArenaHints, TheFastTypeNamesItsRealTurns) {
  EXPECT_EQ(hintText(2), "Be fast! Turns last only 10 seconds!");
  EXPECT_EQ(hintText(3), "Your deck must contain at least 5 golden cards!");
  // A type without its own hint gets the classic text, although the record parser refuses 9.
  EXPECT_EQ(hintText(9), "Classic game rules!");
}

}  // namespace
}  // namespace quorlin::arena
