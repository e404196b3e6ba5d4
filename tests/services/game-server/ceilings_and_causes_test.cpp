// Stored balances and counters never wrap: the server's own arithmetic holds at the ceilings
// of the settings, and saves above a ceiling are refused with nothing stored. Counters rise
// only with what they count in the same save.
#include <gtest/gtest.h>

#include <limits>

#include "services/game-server/ceilings.h"
#include "services/game-server/validation.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(Ceilings, AddCappedNeverWraps) {
  struct Case {
    std::int32_t value;
    std::int64_t delta;
    std::int32_t ceiling, expected;
  };
  const std::vector<Case> cases = {
      {10, 5, 100, 15},    {98, 5, 100, 100},  {kMax, 1, kMax, kMax}, {kMax - 2, 100, kMax, kMax},
      {2, -5, 100, 0},     {150, 5, 100, 150},  // above a lowered ceiling: kept
      {150, -60, 100, 90}, {0, kMax, 10, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(addCapped(c.value, c.delta, c.ceiling), c.expected)
        << c.value << " + " << c.delta << " under " << c.ceiling;
}

class Overflow : public ::testing::Test {
 protected:
  void SetUp() override {
    me = t.registerPlayer("Rich");
    them = t.registerPlayer("Poor");
  }
  void set(const std::function<void(Profile&)>& change) {
    auto p = t.profile(me);
    change(p);
    t.putProfile(p);
  }
  std::string save(const std::string& params, const std::string& flags = "") {
    return t.keyed(me, "/quorlin_php/updateGeneric.php?id=" + std::to_string(me) + params, flags);
  }
  std::string rankedWin() {
    t.surrendered(me, them);
    return t.keyed(me, "/quorlin_php/updateElo.php?idw=" + std::to_string(me) +
                           "&elow=10&idl=" + std::to_string(them) + "&elol=0&goldw=20&wheelwins=1");
  }
  TestServer t;
  std::int32_t me = 0, them = 0;
};

// The account of the report: gold at the top of int32, then one ranked win. It stayed
// negative and every later save was refused.
TEST_F(Overflow, AWinAtTheTopOfTheRangeHoldsAndLaterSavesGoOn) {
  set([](Profile& p) {
    p.gold = kMax;
    p.totalMatch = p.totalWins = p.wheelWins = kMax;
  });
  ASSERT_EQ(rankedWin(), "OK");
  auto p = t.profile(me);
  EXPECT_EQ(p.gold, kMax);  // stored before the ceiling existed: kept, not raised, not wrapped
  EXPECT_EQ(p.totalMatch, kMax);
  EXPECT_EQ(p.totalWins, kMax);
  EXPECT_EQ(p.wheelWins, kMax);
  EXPECT_EQ(save("&gold=" + std::to_string(kMax)), "OK");  // the account is not stuck
  EXPECT_EQ(save("&gold=500"), "OK");
  EXPECT_EQ(t.profile(me).gold, 500);
}

TEST_F(Overflow, WinGoldHoldsAtTheGoldCeiling) {
  std::int32_t ceiling = t.config().ceilings.gold;
  set([&](Profile& p) { p.gold = ceiling - 3; });
  ASSERT_EQ(rankedWin(), "OK");
  EXPECT_EQ(t.profile(me).gold, ceiling);
}

TEST_F(Overflow, SavesAboveACeilingAreRefusedAndStoreNothing) {
  const auto& top = t.config().ceilings;
  std::vector<int> tooMany(651, 0);
  tooMany[0] = top.cardCopies + 1;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"&gold=" + std::to_string(top.gold + 1), "gold"},
      {"&gem=" + std::to_string(top.gems + 1), "gems"},
      {"&dust=" + std::to_string(top.dust + 1), "dust"},
      {"&collection=" + TestServer::join(tooMany), "copies of one card"},
      {"&collectionFoil=" + TestServer::join(tooMany), "foil copies of one card"},
  };
  auto before = t.profile(me);
  for (const auto& [params, what] : cases) {
    EXPECT_EQ(save(params), "-1") << what;
    auto after = t.profile(me);
    EXPECT_EQ(after.gold, before.gold) << what;
    EXPECT_EQ(after.gem, before.gem) << what;
    EXPECT_EQ(after.dust, before.dust) << what;
    EXPECT_EQ(after.collection, before.collection) << what;
    EXPECT_EQ(after.collectionFoil, before.collectionFoil) << what;
  }
  // The ceiling itself is fine: 500 gold bought for 200 gems reach it.
  set([&](Profile& p) { p.gold = top.gold - 500, p.gem = 200; });
  EXPECT_EQ(save("&gold=" + std::to_string(top.gold) + "&gem=0&dust=0"), "OK");
}

TEST_F(Overflow, CountersAtTheTopStayThere) {
  set([](Profile& p) {
    p.evo = p.cardB = p.cardFoil = p.pick = p.chestCount = kMax;
    p.chestCredits = 1;
  });
  std::vector<int> counts(651, 0);
  for (int card = 3; card <= 42; card += 3) counts[card] = 1;  // the stored deck's cards stay
  counts[0] = 3;
  std::string c = TestServer::join(counts);
  EXPECT_EQ(save("&collection=" + c + "&collectionFoil=1&gold=900&gem=0&dust=0&starterOffer=0",
                 "&cardB=1&cardFoil=1"),
            "OK");
  EXPECT_EQ(save("&mine=5&collection=" + c + "&gold=850&gem=0"), "OK");
  EXPECT_EQ(save("&collection=" + c + "&collectionFoil=1&gold=850&deck0=&deck1=",
                 "&forge=1&evoMaxLevel=3"),
            "OK");
  EXPECT_EQ(t.post(t.sign("/quorlin_php/get_chest.php?", t.keyFor(me), "", "id_key="),
                   "id_user=" + std::to_string(me) + "&id_chest=0&chest_type=0"),
            "OK");
  auto p = t.profile(me);
  for (auto [value, what] : {std::pair{p.evo, "evo"},
                             {p.cardB, "cardB"},
                             {p.cardFoil, "cardFoil"},
                             {p.pick, "pick"},
                             {p.chestCount, "chestCount"}})
    EXPECT_EQ(value, kMax) << what;
}

// Each flag and report that raises a counter, sent without what it counts: the counter
// stays; a second save of a won stage is refused.
TEST_F(Overflow, CountersNeedTheirCause) {
  std::string starter = t.profile(me).collection;
  // The starter cards kept (the stored deck holds them), and a rare one more.
  std::vector<int> withRare = [&] {
    auto counts = storedCounts(starter);
    std::vector<int> v(counts.begin(), counts.end());
    v.resize(651, 0);
    v[48] = 1;  // family 16: rare
    return v;
  }();
  struct Case {
    const char* what;
    std::string params, flags;
    std::int32_t Profile::*counter;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"cardB with the same collection", "&collection=" + starter + "&gold=1000", "&cardB=1",
       &Profile::cardB, 0},
      {"cardEpic with only a rare card added", "&collection=" + TestServer::join(withRare),
       "&cardEpic=1", &Profile::cardEpic, 0},
      {"cardRare with a rare card added", "&collection=" + TestServer::join(withRare),
       "&cardRare=1", &Profile::cardRare, 1},
      {"cardFoil with no foil card added", "&collectionFoil=", "&cardFoil=1", &Profile::cardFoil,
       0},
      {"a dig with no progress and no price", "&mine=0&gold=1000&gem=0", "", &Profile::pick, 0},
      {"a dig that was paid", "&mine=0&gold=950&gem=0", "", &Profile::pick, 1},
  };
  for (const auto& c : cases) {
    TestServer fresh;
    auto id = fresh.registerPlayer("Flags");
    EXPECT_EQ(fresh.keyed(id, "/quorlin_php/updateGeneric.php?id=" + std::to_string(id) + c.params,
                          c.flags),
              "OK")
        << c.what;
    EXPECT_EQ(fresh.profile(id).*c.counter, c.expected) << c.what;
  }
  std::string stage = "/quorlin_php/updateWorld.php?id=" + std::to_string(me) + "&world=1&stage=1";
  EXPECT_EQ(t.keyed(me, stage), "OK");
  EXPECT_EQ(t.keyed(me, stage), "-1");  // a completed stage cannot be played again
}

}  // namespace
}  // namespace gameserver::testing
