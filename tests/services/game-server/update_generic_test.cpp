// "updateGeneric.php": what each caller's save stores, the counters its flags raise, and
// the refusals that store nothing.
#include <gtest/gtest.h>

#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Sends saves of a registered player's profile to updateGeneric.php and checks the answer, "OK" or
// "-1", against the profile read back afterwards. GoogleTest builds a new fixture for every test,
// so server, clock and player start afresh. The usual path is save(), which signs a request with a
// newly fetched key, then t.profile() to see what was stored. Where a test needs a state that play
// would reach slowly, it writes the profile directly with putProfile() and so bypasses the checks
// of the save. Later steps of a test often build on what earlier ones stored, so their order
// matters.
class UpdateGeneric : public ::testing::Test {
 protected:
  void SetUp() override { id = t.registerPlayer("Gina"); }
  // `params` land before the key pair and `flags` after it. A parameter that must stand directly
  // before the key, such as the wheel's, goes in through `opening`.
  std::string save(const std::string& params, const std::string& flags = "",
                   const std::string& opening = "&id_key=") {
    return t.keyed(id, "/quorlin_php/updateGeneric.php?id=" + std::to_string(id) + params, flags,
                   opening);
  }
  // A collection with `copies` of each of the given cards, 651 entries.
  static std::string collection(std::initializer_list<std::pair<int, int>> copies) {
    // The position is the card id and the value its number of copies, so the size has to match the
    // 651 cards of the generated catalogue.
    std::vector<int> counts(651, 0);
    for (auto [card, n] : copies) counts[card] = n;
    return TestServer::join(counts);
  }
  TestServer t;
  std::int32_t id = 0;
};

TEST_F(UpdateGeneric, ShopSaveStoresTotalsAndRaisesPackCounters) {
  // An epic pack bought for 1000 gems gave the foil version of epic card 51.
  auto p = t.profile(id);
  // The client sends totals, not differences: 1007 gems less the price of 1000 leaves the gem=7
  // saved below.
  p.gem = 1007;
  p.dust = 30;
  t.putProfile(p);
  // 52 entries are just enough to reach index 51. A list shorter than the catalogue is accepted
  // and stored as sent, without padding.
  std::vector<int> foilCounts(52, 0);
  foilCounts[51] = 1;
  std::string starter = p.collection, foil = TestServer::join(foilCounts);
  EXPECT_EQ(save("&collection=" + starter + "&collectionFoil=" + foil +
                     "&gold=1000&gem=7&dust=30&starterOffer=1",
                 "&cardB=1&cardEpic=1&cardFoil=1"),
            "OK");
  p = t.profile(id);
  EXPECT_EQ(p.collection, starter);
  EXPECT_EQ(p.collectionFoil, foil);
  EXPECT_EQ(p.gold, 1000);
  EXPECT_EQ(p.gem, 7);
  EXPECT_EQ(p.dust, 30);
  // The request's starterOffer is read back as starterPack.
  EXPECT_EQ(p.starterPack, 1);
  EXPECT_EQ(p.cardB, 1);
  EXPECT_EQ(p.cardRare, 0);
  EXPECT_EQ(p.cardEpic, 1);
  EXPECT_EQ(p.cardFoil, 1);
}

TEST_F(UpdateGeneric, RefusalsStoreNothing) {
  // 651 zeros and one more make 652 entries, one beyond the catalogue.
  const std::string tooLong = collection({}) + ",0";
  struct Case {
    std::string params, flags, why;
  };
  // Each row breaks one rule. The starter has two copies of card 0, so "0,0" fails for the
  // repetition and not for ownership. Rows with a bad flag carry a valid gold=5, which must not be
  // stored either.
  const std::vector<Case> cases = {
      {"&gold=-1", "", "negative gold"},
      {"&gold=12x", "", "not a number"},
      {"&gold=2147483648", "", "beyond int32"},
      {"&gold=+5", "", "sign"},
      {"&gold=5&gold=6", "", "repeated"},
      {"&color=red", "", "unknown parameter"},
      {"&collection=" + tooLong, "", "more entries than the catalogue"},
      {"&collection=1,,2", "", "empty entry"},
      {"&collection=1,-2", "", "negative count"},
      {"&deck0=0,3,700", "", "not a catalogue id"},
      {"&deck0=0,0", "", "repeated card"},
      {"&deck0=0,3,6,9,12,15,18,21,24,27,30,33,36,39,42,45", "", "sixteen cards"},
      {"&deck0=0,3,6,9,12,15,18,21,24,27,30,33,36,39,45", "", "card not owned"},
      {"&deck1=10000", "", "foil card not owned"},
      {"&elo=5", "", "elo without enemy"},
      {"&daily=15", "", "daily index beyond 14"},
      {"&mine=105", "", "mine beyond 100"},
      {"&ID_OS=a/b", "", "push id with a separator"},
      {"&gold=5", "&cardB=2", "flag value other than 1"},
      {"&gold=5", "&forge=1&evoMaxLevel=-1", "negative evolution count"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(save(c.params, c.flags), "-1") << c.why;
    auto p = t.profile(id);
    // 1000 gold and the starter deck are what registration gave, so a partly applied save would
    // show here.
    EXPECT_EQ(p.gold, 1000) << c.why;
    EXPECT_EQ(p.deck0, "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42") << c.why;
    EXPECT_EQ(p.cardB, 0) << c.why;
  }
}

TEST_F(UpdateGeneric, DeckSaveChecksTheCollectionOfTheSameUpdate) {
  // The starter cards (card 0 twice, 3 .. 42 once) and card 45.
  std::vector<int> counts(651, 0);
  // Sixteen cards, 0 to 45 in steps of three; the second copy of card 0 is set after the loop,
  // which would overwrite it.
  for (int card = 0; card <= 45; card += 3) counts[card] = 1;
  counts[0] = 2;
  const std::string owned = TestServer::join(counts);
  const std::string deck = "45,3,6,9,12,15,18,21,24,27,30,33,36,39,42";
  EXPECT_EQ(save("&deck1=" + deck), "-1");  // 45 not owned yet
  // The deck refused a line earlier passes now, because ownership is judged by the collection
  // arriving with it.
  EXPECT_EQ(save("&collection=" + owned + "&deck1=" + deck), "OK");
  EXPECT_EQ(t.profile(id).deck1, deck);
  EXPECT_EQ(save("&deck1="), "OK");  // an empty deck slot
}

TEST_F(UpdateGeneric, ADeckIsEmptyOrFifteenCardsOfFifteenNames) {
  std::vector<int> counts(651, 0);
  for (int card = 0; card <= 48; ++card) counts[card] = 1;
  counts[10] = 0;
  std::vector<int> foil(651, 0);
  // Golden copies have the id plus 10000, so this makes 10003 owned and its case below fails for
  // the shared name alone.
  foil[3] = 1;
  const std::string own =
      "&collection=" + TestServer::join(counts) + "&collectionFoil=" + TestServer::join(foil);
  const std::string fourteen = "3,6,9,12,15,18,21,24,27,30,33,36,39,42";
  struct Case {
    std::string deck, answer, why;
  } cases[] = {
      {"", "OK", "an empty slot"},
      {"45," + fourteen, "OK", "fifteen names"},
      {fourteen, "-1", "fourteen cards"},
      {"0", "-1", "one card"},
      {"4," + fourteen, "-1", "a card beside its next level (Muddy Piglet 3 and 4)"},
      {"10003," + fourteen, "-1", "a card beside its golden copy"},
      {"1,0,6,9,12,15,18,21,24,27,30,33,36,39,42", "-1", "two levels of card 0's family"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(save(own + "&deck1=" + c.deck), c.answer) << c.why;
    EXPECT_EQ(t.profile(id).deck1, c.answer == "OK" ? c.deck : "") << c.why;
    // Empties the slot again, so that a refused deck in the next case is expected to leave "".
    EXPECT_EQ(save("&deck1="), "OK");
  }
  // A deck stored before the rule (an older short one) may come back unchanged or with a card
  // evolved in place, as an evolution resends both decks.
  auto p = t.profile(id);
  p.deck1 = "0,3";
  t.putProfile(p);
  EXPECT_EQ(save(own + "&deck1=0,3"), "OK");
  // Cards 3n to 3n+2 are one family: 3 to 6 changes family and is refused, while 0 to 1 below
  // stays within family 0. The refusal leaves "0,3" stored for that next comparison.
  EXPECT_EQ(save(own + "&deck1=0,6"), "-1");
  EXPECT_EQ(save(own + "&deck1=1,3"), "OK") << "card 0 evolved in place";
  EXPECT_EQ(save(own + "&deck1=1,3,6"), "-1") << "an evolution keeps the deck's length";
}

TEST_F(UpdateGeneric, ASaveMayNotTakeTheLastCopyOfAStoredDecksCard) {
  // The starter deck 0, 3, ..., 42 is stored; card 0 has two copies, the others one.
  auto without = [](std::initializer_list<int> gone, std::initializer_list<int> kept = {}) {
    std::vector<int> counts(651, 0);
    for (int card = 3; card <= 42; card += 3) counts[card] = 1;
    counts[0] = 2;
    for (int card : gone) counts[card] = 0;
    // `kept` is applied last, so {0} lowers card 0 from two copies to one.
    for (int card : kept) counts[card] = 1;
    return TestServer::join(counts);
  };
  struct Case {
    std::string params, answer, why;
  } cases[] = {
      {"&collection=" + without({3}), "-1", "the only copy of a deck card"},
      {"&collection=" + without({}, {0}), "OK", "one of two copies of a deck card"},
      {"&collection=" + without({0}), "-1", "both copies of a deck card"},
      {"&collection=" + without({3}) + "&deck0=", "OK", "the deck emptied in the same save"},
  };
  for (const Case& c : cases) {
    // An accepted save changes the collection or deck, so every case gets its own server.
    TestServer fresh;
    auto player = fresh.registerPlayer("Deck");
    EXPECT_EQ(fresh.keyed(player,
                          "/quorlin_php/updateGeneric.php?id=" + std::to_string(player) + c.params +
                              "&collectionFoil=&gold=1000&gem=0&dust=25",
                          "&dest=1"),
              c.answer)
        << c.why;
  }
}

TEST_F(UpdateGeneric, CraftingCountsDestructionsAndEvolutions) {
  // The starter collection holds two copies of common card 0 and one of 3, 6, ..., 42.
  std::string evolved = collection({{1, 1}, {3, 1}, {6, 1}});
  std::string fewer = collection({{1, 1}, {6, 1}});
  std::string more = collection({{1, 1}, {6, 1}, {9, 1}});
  auto p = t.profile(id);
  // Two copies of card 0 become one card 1 in `evolved`. The starter deck still names card 0,
  // which is why the evolving save also empties both decks.
  p.collection = collection({{0, 2}, {3, 1}, {6, 1}});
  t.putProfile(p);
  EXPECT_EQ(save("&collection=" + evolved + "&collectionFoil=&gold=900&deck0=&deck1=",
                 "&forge=1&evoMaxLevel=2"),
            "OK");
  EXPECT_EQ(t.profile(id).evo, 1);
  EXPECT_EQ(t.profile(id).maxL, 2);
  EXPECT_EQ(save("&collection=" + fewer + "&collectionFoil=&gold=900&gem=0&dust=25", "&dest=1"),
            "OK");
  EXPECT_EQ(t.profile(id).dest, 1);
  p = t.profile(id);
  p.dust = 100;
  t.putProfile(p);
  // Card 9 appears and dust falls from 100 to 0, yet the request carries the same dest=1 flag as a
  // destruction; the counter must stay at 1.
  EXPECT_EQ(save("&collection=" + more + "&collectionFoil=&gold=900&gem=0&dust=0", "&dest=1"),
            "OK");
  EXPECT_EQ(t.profile(id).dest, 1);  // creating is not destroying
}

TEST_F(UpdateGeneric, WheelNeedsThreeWinsAndEightHours) {
  EXPECT_EQ(save("&gold=1150&gem=0", "", "&wheel=1&id_key="), "-1");  // no wins yet
  auto p = t.profile(id);
  p.wheelWins = 3;
  t.putProfile(p);
  EXPECT_EQ(save("&gold=1150&gem=0", "", "&wheel=1&id_key="), "OK");
  EXPECT_EQ(t.profile(id).wheelWins, 0);
  EXPECT_EQ(t.profile(id).gold, 1150);
  p = t.profile(id);
  // Restores the wins the spin used up, leaving the waiting time as the only obstacle.
  p.wheelWins = 3;
  t.putProfile(p);
  t.advance(8 * 3600 - 60);
  EXPECT_EQ(save("&gold=1300&gem=0", "", "&wheel=1&id_key="), "-1");
  // Completes exactly 28800 seconds, so the limit itself is already enough. The refused spin has
  // not used up the three wins.
  t.advance(60);
  EXPECT_EQ(save("&gold=1300&gem=0", "", "&wheel=1&id_key="), "OK");
}

TEST_F(UpdateGeneric, DailyPrizeOncePerDayInTurn) {
  // Prize 0 is a card (saved with the collection), prize 1 100 gold.
  EXPECT_EQ(save("&gold=1000&gem=0&daily=2"), "-1");  // out of turn
  // The parameter is the index after the prize taken: daily=1 collects prize 0, so gold stays at
  // 1000, and daily=2 collects prize 1.
  EXPECT_EQ(save("&gold=1000&gem=0&daily=1"), "OK");
  EXPECT_EQ(save("&gold=1100&gem=0&daily=2"), "-1");  // the same day
  t.advance(24 * 3600 + 60);
  EXPECT_EQ(save("&gold=1100&gem=0&daily=2"), "OK");
  auto p = t.profile(id);
  // Index 14 is the last, so the next collection wraps round to daily=0.
  p.dailyIndex = 14;
  t.putProfile(p);
  t.advance(24 * 3600 + 60);
  EXPECT_EQ(save("&gold=1100&gem=100&daily=0"), "OK");
  EXPECT_EQ(t.profile(id).dailyIndex, 0);
}

TEST_F(UpdateGeneric, MineCountsDigsNotCollections) {
  const std::string c = t.profile(id).collection;
  EXPECT_EQ(save("&mine=0&collection=" + c + "&gold=950&gem=0"), "OK");  // failed dig
  EXPECT_EQ(save("&mine=5&collection=" + c + "&gold=900&gem=0"), "OK");  // successful dig
  auto p = t.profile(id);
  // A stored find of 25 makes the next mine=0 a collection, though the failed dig above sent the
  // same value. Only the two digs count, so pick ends at 2.
  p.mining = 25;
  t.putProfile(p);
  EXPECT_EQ(save("&mine=0&collection=" + c + "&gold=900&gem=10"), "OK");  // collection
  EXPECT_EQ(t.profile(id).pick, 2);
  EXPECT_EQ(t.profile(id).mining, 0);
  EXPECT_EQ(t.profile(id).gem, 10);
}

TEST_F(UpdateGeneric, PushIdentifierIsStored) {
  // Hyphen and colon are allowed in the identifier, unlike the slash refused above.
  EXPECT_EQ(save("&ID_OS=4f1c-aa:9"), "OK");
  EXPECT_EQ(t.profile(id).pushId, "4f1c-aa:9");
}

}  // namespace
}  // namespace gameserver::testing
