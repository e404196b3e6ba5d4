/*
 * Tests the stage list, a text with one stage per line, five lines to a world, and semicolons
 * between the fields. Lines are split first, then read in two ways: parseStage takes just what
 * play needs from a line, while check goes over the whole list and returns a text for each problem
 * found. The broken lists are made from one sound world by replacing a line, which keeps the fault
 * under test apart from the rest. The rank needed to open a world is tested at the end.
 */
#include "protocol/stage_list.h"

#include <gtest/gtest.h>

namespace protocol::stages {
namespace {

// Holds 15 ids, the deck size check asks for, and all of them pass cardsBelow100.
const std::string kDeck = "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6";

// Stands in for the card catalogue: ids 500 and 700 in the broken lists fail here, while the prize
// card 30 passes.
bool cardsBelow100(std::int32_t id) { return id < 100; }

// A sound world `w`: gold, gems, gold, gems, and a card on the fifth stage.
std::string world(int w, int gold = 100, int gems = 5) {
  std::string text;
  for (int s = 1; s <= 5; ++s) {
    // Odd stages pay gold (o), even ones gems (g), and the fifth must pay a card (c), so it is
    // tested before the parity.
    const std::string prize = s == 5  ? "c;30"
                              : s % 2 ? "o;" + std::to_string(gold)
                                      : "g;" + std::to_string(gems);
    text += std::to_string(w) + ";" + std::to_string(s) + ";" + kDeck + ";" + prize + "\n";
  }
  return text;
}

TEST(StageListLines, SplitOnEitherLineEndAndDropEmptyLines) {
  EXPECT_EQ(lines("a\r\nb\n\nc\r\n\r\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(lines("only"), (std::vector<std::string>{"only"}));
  EXPECT_TRUE(lines("\n\r\n").empty());
}

TEST(StageListLines, TheGameReadsDeckKindAndValue) {
  auto stage = parseStage("3;2;" + kDeck + ";g;25");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->deck, kDeck);
  EXPECT_EQ(stage->kind, "g");
  EXPECT_EQ(stage->value, 25);
  // parseStage is looser than check: a deck of two cards and a sixth field both pass here, and
  // check reports each of them.
  EXPECT_TRUE(parseStage("3;2;1,2;c;30;note"));  // fields after the fifth are not read
  // The value must be a number as a whole, so "3 0" fails instead of being read as 3.
  for (const char* broken : {"3;2;1,2;c", "3;2;1,2;c;x", "3;2;1,2;c;3 0", "", "3;2;1,2;c;"})
    EXPECT_FALSE(parseStage(broken)) << broken;
}

TEST(StageListCheck, ASoundListHasNoBrokenRule) {
  // The second world pays more gold and gems than the first, as the rule against falling prizes
  // allows.
  EXPECT_TRUE(check(world(1) + world(2, 150, 7), cardsBelow100).empty());
  EXPECT_EQ(worldCount(world(1) + world(2)), 2);
}

TEST(StageListCheck, NamesEachBrokenRule) {
  const std::string sound = world(1);
  auto withLine = [&](int index, const std::string& line) {
    auto all = lines(sound);
    all[index] = line;
    std::string text;
    for (const auto& l : all) text += l + "\n";
    return text;
  };
  struct Case {
    std::string list;
    const char* problem;
  } cases[] = {
      {"", "0 lines, not a positive multiple of 5"},
      {sound + "2;1;" + kDeck + ";o;10\n", "6 lines"},
      {withLine(0, "1;1;" + kDeck + ";o"), "line 1 (world 1, stage 1): 4 fields, not 5"},
      {withLine(1, "1;2;" + kDeck + ";g;5;x"), "6 fields"},
      {withLine(1, "1;3;" + kDeck + ";g;5"), "not its world and stage"},
      {withLine(0, "1;1;0,3,6;o;10"), "a deck of 3 cards, not 15"},
      {withLine(0, "1;1;0,0,0,0,0,3,3,3,3,3,6,6,6,6,500;o;10"), "deck card \"500\" is no card"},
      {withLine(0, "1;1;0,0,0,0,0,3,3,3,3,3,6,6,6,6,x;o;10"), "deck card \"x\" is no card"},
      {withLine(0, "1;1;" + kDeck + ";G;10"), "prize kind \"G\" is none of c, g, o"},
      {withLine(0, "1;1;" + kDeck + ";o;ten"), "prize value \"ten\" is not a number"},
      {withLine(0, "1;1;" + kDeck + ";o;0"), "prize 0 outside 1..1000"},
      {withLine(1, "1;2;" + kDeck + ";g;101"), "prize 101 outside 1..100"},
      {withLine(4, "1;5;" + kDeck + ";c;700"), "prize card 700 is no card"},
      {withLine(4, "1;5;" + kDeck + ";o;500"), "the fifth stage pays no card"},
      {world(1, 200) + world(2, 150), "line 6 (world 2, stage 1): pays 150, less than the 200"},
  };
  for (const Case& c : cases) {
    auto problems = check(c.list, cardsBelow100);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    // Searches the joined messages for a fragment, so a list that breaks further rules still
    // passes as long as the expected one is named.
    EXPECT_NE(all.find(c.problem), std::string::npos) << c.problem << "\nfound:\n" << all;
  }
}

TEST(RankNeeded, TheFirstWorldIsOpenAndLaterOnesFollowTheTable) {
  // The table is not a straight count: pages 3 and 4 both need rank 3, and 9 to 11 all need 6. A
  // negative page is treated as open.
  const int expected[] = {0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6};
  for (int page = 0; page < 12; ++page) EXPECT_EQ(rankNeeded(page), expected[page]) << page;
  EXPECT_EQ(rankNeeded(-1), 0);
}

}  // namespace
}  // namespace protocol::stages
