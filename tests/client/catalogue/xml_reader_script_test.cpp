/*
 * Tests the catalogue reader with the real card list and with small written documents: loading on
 * demand, lookup by id, pools by rarity and level, and random draws with their foil odds. The
 * document and the level-0 pools are static state, filled on first use and kept until a reset, so
 * the order of calls within a test matters. Lookups and draws return card records made from that
 * state, and a foil draw also reports an analytics event.
 */
#include "client/catalogue/xml_reader_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "tests/client/catalogue/catalogue_fixture.h"

namespace quorlin {
namespace {

using testing::CardEntry;
using testing::CatalogueTest;
using testing::documentOf;

TEST_F(CatalogueTest, LoadsTheCardListResourceOnFirstLookup) {
  EXPECT_FALSE(XmlReaderScript::isLoaded());
  ASSERT_TRUE(XmlReaderScript::getCardFromID(0));
  EXPECT_TRUE(XmlReaderScript::isLoaded());
  EXPECT_EQ(XmlReaderScript::catalogue()->size(), 651u);
}

TEST_F(CatalogueTest, FoilIdReadsTheBaseEntry) {
  std::optional<Card> base = XmlReaderScript::getCardFromID("5");
  // The lookup changes only the id and the foil flag. Stats, skills and life are still the base
  // card's, because the stronger foil values are applied in a separate step by
  // applyFoilEffectiveValues().
  std::optional<Card> foil = XmlReaderScript::getCardFromID("10005");
  ASSERT_TRUE(base && foil);
  EXPECT_EQ(base->id, 5);
  EXPECT_FALSE(base->isFoil);
  EXPECT_EQ(foil->id, 10005);
  EXPECT_TRUE(foil->isFoil);
  EXPECT_EQ(foil->name, base->name);
  EXPECT_EQ(foil->image, base->image);
  EXPECT_EQ(foil->stats, base->stats);
  EXPECT_EQ(foil->skills, base->skills);
  EXPECT_EQ(foil->life, base->life);
  EXPECT_EQ(foil->level, base->level);
  EXPECT_EQ(foil->rarity, base->rarity);
}

TEST_F(CatalogueTest, IdsWithoutACardGiveNull) {
  // The real cards have ids 0 to 650, so 651 and its foil 10651 are one past the end, and 20005 is
  // still out of range after one offset is taken off. Text must be a whole decimal number: "5x",
  // "5.0" and "0x5" fail although they start with a digit, and 99999999999 does not fit 32 bits.
  for (const char* id :
       {"9999", "651", "-1", "10651", "20005", "", "abc", "5x", "5.0", "0x5", "99999999999"})
    EXPECT_FALSE(XmlReaderScript::getCardFromID(std::string_view(id))) << "id \"" << id << "\"";
  EXPECT_FALSE(XmlReaderScript::getCardFromID(9999));
  EXPECT_TRUE(XmlReaderScript::getCardFromID(650));
  EXPECT_TRUE(XmlReaderScript::getCardFromID(10650));
}

TEST_F(CatalogueTest, EveryLookupHandsOutAnIndependentRecord) {
  Card first = *XmlReaderScript::getCardFromID(12);
  first.stats = {0, 0, 0, 0};
  first.skills.clear();
  first.name = "changed";
  Card second = *XmlReaderScript::getCardFromID(12);
  EXPECT_NE(second.name, "changed");
  EXPECT_NE(second.stats, first.stats);
  EXPECT_FALSE(second.skills.empty());
}

TEST_F(CatalogueTest, PoolsHoldExactlyTheirRarityAndLevelAscendingWithoutTheGoblin) {
  for (int rarity = 0; rarity < 3; ++rarity) {
    for (int level = 0; level < 3; ++level) {
      std::vector<std::int32_t> pool = XmlReaderScript::getCardList(rarity, level);
      // An empty pool would pass the sorting check and skip the loop below, so it has to fail
      // here.
      ASSERT_FALSE(pool.empty());
      EXPECT_TRUE(std::is_sorted(pool.begin(), pool.end()));
      for (std::int32_t id : pool) {
        EXPECT_FALSE(XmlReaderScript::isTreasureGoblinCard(id)) << id;
        Card card = *XmlReaderScript::getCardFromID(id);
        EXPECT_EQ(card.rarity, rarity);
        EXPECT_EQ(card.level, level);
      }
    }
  }
  // The goblin family is Rare in this catalogue; its level-0 card stays out of the pool.
  ASSERT_EQ(XmlReaderScript::getCardFromID(543)->rarity, kRarityRare);
  std::vector<std::int32_t> rare = XmlReaderScript::getCardList(kRarityRare, 0);
  EXPECT_EQ(std::count(rare.begin(), rare.end(), 543), 0);
}

TEST_F(CatalogueTest, DocumentAndPoolsAreHeldUntilFirstUse) {
  // These checks must come before any lookup or draw, since the first one loads the document.
  EXPECT_FALSE(XmlReaderScript::xmldocument);
  EXPECT_FALSE(XmlReaderScript::listCommon || XmlReaderScript::listRare ||
               XmlReaderScript::listEpic);
  // A single Rare draw loads the document and builds the Rare pool only; the Common and Epic pools
  // stay unset until something is drawn from them.
  ASSERT_TRUE(XmlReaderScript::pickRandomRareNG());
  ASSERT_TRUE(XmlReaderScript::xmldocument);
  EXPECT_EQ(XmlReaderScript::xmldocument->size(), 651u);
  ASSERT_TRUE(XmlReaderScript::listRare);
  EXPECT_EQ(*XmlReaderScript::listRare, XmlReaderScript::getCardList(kRarityRare, 0));
  EXPECT_FALSE(XmlReaderScript::listCommon || XmlReaderScript::listEpic);
  // A pool, once built, is what every later draw of its rarity uses.
  XmlReaderScript::listEpic = std::vector<std::int32_t>{378};
  // With the held pool replaced by one id, every draw must return 378. A draw that rebuilt its
  // pool would soon give another card.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(XmlReaderScript::pickRandomEpicNG()->id, 378);
}

TEST_F(CatalogueTest, PoolBuildingStopsAtTheFirstMissingId) {
  // All four cards are level-0 Commons by default, but the walk through the ids ends at the
  // missing 2, so 3 and 4 never reach the pool. Card ids therefore have to be numbered without
  // gaps.
  ASSERT_TRUE(XmlReaderScript::readDBFromText(
      documentOf({CardEntry{0}, CardEntry{1}, CardEntry{3}, CardEntry{4}})));
  EXPECT_EQ(XmlReaderScript::getCardList(0, 0), (std::vector<std::int32_t>{0, 1}));
}

TEST(TreasureGoblinTest, CoversTheFamilyAndItsFoils) {
  for (std::int32_t id : {543, 544, 545, 10543, 10544, 10545})
    EXPECT_TRUE(XmlReaderScript::isTreasureGoblinCard(id)) << id;
  // These are the direct neighbours of the family, with and without the foil offset, and an id
  // with the offset added twice, which does not count as a foil.
  for (std::int32_t id : {542, 546, 10542, 10546, 0, 20543})
    EXPECT_FALSE(XmlReaderScript::isTreasureGoblinCard(id)) << id;
}

TEST_F(CatalogueTest, DeckStringGivesOneEntryPerPieceWithNullsForUnknownIds) {
  // 10900 stands for base id 900, past the last card. Its entry is kept as a null, so positions in
  // the deck still match positions in the string.
  std::vector<std::optional<Card>> deck = XmlReaderScript::getDeckFromString("0,10003,10900");
  ASSERT_EQ(deck.size(), 3u);
  EXPECT_EQ(deck[0]->id, 0);
  EXPECT_EQ(deck[1]->id, 10003);
  EXPECT_TRUE(deck[1]->isFoil);
  EXPECT_FALSE(deck[2]);
  // A trailing comma leaves an empty piece, which names no card.
  std::vector<std::optional<Card>> trailing = XmlReaderScript::getDeckFromString("3,");
  ASSERT_EQ(trailing.size(), 2u);
  EXPECT_TRUE(trailing[0]);
  EXPECT_FALSE(trailing[1]);
}

TEST_F(CatalogueTest, NoDrawWithoutFoilChanceIsFoil) {
  for (int i = 0; i < 500; ++i) {
    for (const auto& card :
         {XmlReaderScript::pickRandomCommonNG(), XmlReaderScript::pickRandomRareNG(),
          XmlReaderScript::pickRandomEpicNG()}) {
      ASSERT_TRUE(card);
      EXPECT_FALSE(card->isFoil);
      EXPECT_EQ(card->level, 0);
      EXPECT_FALSE(XmlReaderScript::isTreasureGoblinCard(card->id));
    }
  }
  // Events come from foil draws, so 1500 draws without a foil must leave none.
  EXPECT_TRUE(analytics().events().empty());
}

// Foil odds 1/10, 1/15, 1/20, within four standard deviations over 30000 seeded draws.
TEST_F(CatalogueTest, FoilChanceMatchesTheRarity) {
  // pick can be a plain function pointer because the draw functions are static.
  struct Draw {
    std::optional<Card> (*pick)();
    int rarity;
    double odds;
  };
  const Draw draws[] = {{&XmlReaderScript::pickRandomCommon, kRarityCommon, 10},
                        {&XmlReaderScript::pickRandomRare, kRarityRare, 15},
                        {&XmlReaderScript::pickRandomEpic, kRarityEpic, 20}};
  constexpr int kDraws = 30000;
  for (const Draw& draw : draws) {
    int foils = 0;
    for (int i = 0; i < kDraws; ++i) {
      std::optional<Card> card = draw.pick();
      ASSERT_TRUE(card);
      ASSERT_EQ(card->rarity, draw.rarity);
      ASSERT_EQ(card->level, 0);
      // The flag and the id must agree: a drawn foil has an id of at least kFoilOffset, a normal
      // card a lower one.
      ASSERT_EQ(card->isFoil, card->id >= kFoilOffset);
      foils += card->isFoil;
    }
    // For Common, p is 0.1: 3000 foils are expected, the deviation is sqrt(2700), about 52, and
    // counts within about 208 of 3000 pass.
    const double p = 1.0 / draw.odds;
    const double sd = std::sqrt(kDraws * p * (1 - p));
    EXPECT_NEAR(foils, kDraws * p, 4 * sd) << GetRarityString(draw.rarity);
  }
}

TEST_F(CatalogueTest, FoilDrawReportsGoldenCardFound) {
  prefs().setInt("Id", 4711);
  std::optional<Card> card;
  // The loop stops at the first foil. The normal cards drawn before it report nothing, which is
  // why exactly one event is expected afterwards.
  while (!(card = XmlReaderScript::pickRandomRare())->isFoil) {
  }
  ASSERT_EQ(analytics().events().size(), 1u);
  const engine::AnalyticsEvent& event = analytics().events().front();
  EXPECT_EQ(event.name, "GoldenCardFound");
  using Fields = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(event.fields, (Fields{{"user", "4711"}, {"type", "Rare"}}));
}

TEST_F(CatalogueTest, DrawsAreUniformOverThePool) {
  std::vector<std::int32_t> pool = XmlReaderScript::getCardList(kRarityEpic, 0);
  std::map<std::int32_t, int> seen;
  // Each card should come up about 200 times. Requiring more than 100 leaves about seven standard
  // deviations of room, yet still catches a card that is drawn far too rarely.
  for (int i = 0; i < 200 * static_cast<int>(pool.size()); ++i)
    ++seen[XmlReaderScript::pickRandomEpicNG()->id];
  EXPECT_EQ(seen.size(), pool.size());
  for (const auto& [id, n] : seen) EXPECT_GT(n, 100) << id;
}

TEST_F(CatalogueTest, MissingResourceLeavesTheCatalogueEmptyAndIsReportedOnce) {
  // This replaces the fixture's resources and has to happen before the first lookup, while nothing
  // is loaded yet.
  app.provide(std::make_unique<engine::Resources>(QUORLIN_BINARY_DIR "/no-such-assets"));
  engine::log::LogCapture log;
  EXPECT_FALSE(XmlReaderScript::getCardFromID(0));
  EXPECT_FALSE(XmlReaderScript::getCardFromID(3));
  EXPECT_FALSE(XmlReaderScript::pickRandomCommon());
  EXPECT_TRUE(XmlReaderScript::getCardList(0, 0).empty());
  EXPECT_NE(XmlReaderScript::loadError().find("CardList"), std::string::npos);
  // The calls above all need the missing list, yet the log may hold one message, so the failed
  // load has to be remembered instead of being reported on each call.
  EXPECT_EQ(std::count_if(
                log.lines().begin(), log.lines().end(),
                [](const std::string& l) { return l.find("Card catalogue") != std::string::npos; }),
            1);
}

TEST_F(CatalogueTest, ReadsFromAFile) {
  EXPECT_TRUE(XmlReaderScript::readDBFromFile(QUORLIN_SOURCE_DIR "/assets/CardList.xml"));
  EXPECT_EQ(XmlReaderScript::catalogue()->size(), 651u);
  // A failed read does not keep the earlier catalogue: the 651 cards loaded above are gone and
  // isLoaded() turns false.
  EXPECT_FALSE(XmlReaderScript::readDBFromFile(QUORLIN_BINARY_DIR "/missing.xml"));
  EXPECT_FALSE(XmlReaderScript::isLoaded());
}

}  // namespace
}  // namespace quorlin
