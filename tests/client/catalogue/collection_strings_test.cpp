/*
 * Exercises the functions that keep a player's cards as comma-separated text in the preference
 * store. A count string holds the number of copies of card n at position n; foil ids go to a
 * second string at the position of their base id, and a deck string lists the ids themselves. The
 * tests write such strings through prefs(), call Utils, and compare the returned value or the text
 * left in the store.
 */
#include "client/catalogue/collection_strings.h"

#include <gtest/gtest.h>

#include "tests/client/catalogue/catalogue_fixture.h"

namespace quorlin {
namespace {

using Ids = std::vector<std::int32_t>;

class CollectionTest : public testing::CatalogueTest {};

TEST_F(CollectionTest, AddingCopiesChangesOnlyThatEntry) {
  prefs().setString("CollectionFoil", "0,0,0,0,5");
  prefs().setString("Collection", "1,0,0,1");
  // 10003 - 10000 = 3, so this call raises entry 3 of the foil string from 0 to 1. The next one
  // has no offset and raises entry 3 of the normal string from 1 to 3.
  EXPECT_TRUE(Utils::ModifyCollection(10003, 1));
  EXPECT_TRUE(Utils::ModifyCollection(3, 2));
  EXPECT_EQ(prefs().getString("CollectionFoil"), "0,0,0,1,5");
  EXPECT_EQ(prefs().getString("Collection"), "1,0,0,3");
  EXPECT_EQ(Utils::getQuantityFromCollection(3), 3);
  EXPECT_EQ(Utils::getQuantityFromCollection(10003), 1);
  EXPECT_EQ(Utils::getQuantityFromCollection(10004), 5);
}

TEST_F(CollectionTest, AShortStringCountsZeroAndGrowsWhenACopyIsAdded) {
  prefs().setString("Collection", Utils::DefaultCollection());
  // The starter string has 420 entries, so position 600 lies past its end and reads as 0. Adding a
  // copy pads with zeros up to that position, which gives 601 entries.
  EXPECT_EQ(Utils::getQuantityFromCollection(600), 0);
  EXPECT_TRUE(Utils::ModifyCollection(600, 1));
  std::vector<std::string> entries = Utils::FromStringToArray(prefs().getString("Collection"));
  ASSERT_EQ(entries.size(), 601u);
  EXPECT_EQ(entries[600], "1");
  EXPECT_EQ(entries[599], "0");
  EXPECT_EQ(entries[0], "2");
  EXPECT_EQ(Utils::getQuantityFromCollection(600), 1);
  // An empty foil string is a string of zeros.
  EXPECT_TRUE(Utils::ModifyCollection(10002, 1));
  EXPECT_EQ(prefs().getString("CollectionFoil"), "0,0,1");
}

TEST_F(CollectionTest, RefusedChangesWriteNothing) {
  prefs().setString("Collection", "1,x,0,,2");
  struct Refused {
    std::int32_t pos;
    std::int32_t value;
  };
  // Positions 1 and 3 hold text that is no number; 2 and 0 would drop below zero. 651, -1 and
  // 20000 lie outside the card ids, and 1 + 2147483647 does not fit 32 bits.
  for (Refused r : {Refused{1, 1}, Refused{3, 1}, Refused{2, -1}, Refused{0, -2}, Refused{651, 1},
                    Refused{-1, 1}, Refused{20000, 1}, Refused{0, 2147483647}})
    EXPECT_FALSE(Utils::ModifyCollection(r.pos, r.value)) << r.pos << " " << r.value;
  EXPECT_EQ(prefs().getString("Collection"), "1,x,0,,2");
  // Reading is more lenient than changing: the entry "x" counts as 0 copies, although adding to it
  // was refused.
  EXPECT_EQ(Utils::getQuantityFromCollection(1), 0);
  // Changing a sound entry keeps the broken ones exactly as they were.
  EXPECT_TRUE(Utils::ModifyCollection(4, 1));
  EXPECT_EQ(prefs().getString("Collection"), "1,x,0,,3");
}

TEST_F(CollectionTest, RemovingCopies) {
  prefs().setString("Collection", "2,1");
  prefs().setString("CollectionFoil", "0,1");
  EXPECT_TRUE(Utils::RemoveOneCopyFromCollection(0));
  EXPECT_TRUE(Utils::RemoveOneCopyFromCollection(10001));
  // The first removal brought the foil entry from 1 to 0, so there is no copy left to take.
  EXPECT_FALSE(Utils::RemoveOneCopyFromCollection(10001));
  EXPECT_EQ(prefs().getString("Collection"), "1,1");
  EXPECT_EQ(prefs().getString("CollectionFoil"), "0,0");
}

TEST_F(CollectionTest, DeckMembershipComparesEntriesAsText) {
  prefs().setString("Deck0", "3,6");
  prefs().setString("Deck1", "10006,12");
  EXPECT_TRUE(Utils::isCardInDeck0(3));
  // A card and its foil are different entries here: a deck that holds 3 does not hold 10003.
  EXPECT_FALSE(Utils::isCardInDeck0(10003));
  EXPECT_FALSE(Utils::isCardInDeck0(1));  // no partial matches
  EXPECT_TRUE(Utils::isCardInDeck1(10006));
  EXPECT_FALSE(Utils::isCardInDeck1(6));
  EXPECT_TRUE(Utils::isCardInAnyDecks(12));
  EXPECT_FALSE(Utils::isCardInAnyDecks(9));
  EXPECT_TRUE(Utils::isCardInDeck(12, "0,12"));
  Card card;
  card.id = 10003;
  EXPECT_FALSE(Utils::isCardAlreadyInDeckString(card, "3,6"));
  EXPECT_TRUE(Utils::isCardAlreadyInDeckString(card, "3,10003"));
  EXPECT_FALSE(Utils::isCardInDeck(0, ""));
}

TEST_F(CollectionTest, ReplacingKeepsTheOrder) {
  // Both 3s are replaced, each in its own place. The last case shows that 13 and 33 are left alone
  // because whole entries are compared, not digits.
  EXPECT_EQ(Utils::replaceCardInDeck(3, 4, "0,3,6,3"), "0,4,6,4");
  EXPECT_EQ(Utils::replaceCardInDeck(9, 10, "0,3,6,3"), "0,3,6,3");
  EXPECT_EQ(Utils::replaceCardInDeck(3, 4, "0,13,33"), "0,13,33");
}

TEST_F(CollectionTest, DeckValidityCountsFifteenEntries) {
  // This list has 14 entries, one short of a full deck. activeDeck is not set in this test, so
  // slot 0 is the one checked.
  prefs().setString("Deck0", "0,3,6,9,12,15,18,21,24,27,30,33,36,39");
  EXPECT_FALSE(Utils::isDeckValid());
  prefs().setString("Deck0", Utils::DefaultDeck());
  EXPECT_TRUE(Utils::isDeckValid());
  prefs().setString("Deck0", "");
  EXPECT_FALSE(Utils::isDeckValid());
}

TEST_F(CollectionTest, StringsToArrays) {
  EXPECT_TRUE(Utils::FromStringToArray("").empty());
  EXPECT_EQ(Utils::FromStringToArray("1,,2"), (std::vector<std::string>{"1", "", "2"}));
  // A piece that is no number becomes -1 instead of being dropped, so positions in the result
  // still match the text; the trailing comma adds a last piece.
  EXPECT_EQ(Utils::FromStringToArrayInt("1,10005,x,"), (Ids{1, 10005, -1, -1}));
}

TEST_F(CollectionTest, OrderingByRarityThenBaseIdThenBaseBeforeFoil) {
  Ids commons{10005, 3, 5};
  // 10005 sorts by its base id 5, right after the normal card 5. The order is read from the return
  // value here and from the passed vector below, so the function must provide both.
  EXPECT_EQ(Utils::OrderCardList(commons), (Ids{3, 5, 10005}));
  // Rarity first: 378 is Epic, 258 Rare, 12 Common; an unknown id goes last.
  Ids mixed{378, 9999, 10258, 12, 258, 10012};
  Utils::OrderCardList(mixed);
  EXPECT_EQ(mixed, (Ids{12, 10012, 258, 10258, 378, 9999}));
}

TEST(DefaultProfileTest, StarterCollectionAndDeck) {
  std::vector<std::string> counts = Utils::FromStringToArray(Utils::DefaultCollection());
  ASSERT_EQ(counts.size(), 420u);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // Card 0 is owned twice and every third id up to 42 once, so the collection covers each of the
    // 15 cards in the default deck.
    const char* expected = i == 0 ? "2" : (i % 3 == 0 && i <= 42) ? "1" : "0";
    EXPECT_EQ(counts[i], expected) << i;
  }
  EXPECT_EQ(Utils::DefaultDeck(), "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42");
}

}  // namespace
}  // namespace quorlin
