/*
 * Pins down how a foil's record is turned into the values it plays with. SetUp() loads a small
 * catalogue, foilOf() looks a card up by its foil id and passes the record to
 * applyFoilEffectiveValues(), and the tests compare what comes out. Foils below level 2 take over
 * values of the next level, level-2 foils are raised by rarity, life and id, and the treasure
 * goblin's foils stay as they are.
 */
#include "client/catalogue/foil_values.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/client/catalogue/catalogue_fixture.h"

namespace quorlin {
namespace {

using testing::CardEntry;
using testing::documentOf;
using Sides = std::array<std::int32_t, 4>;

class FoilValuesTest : public testing::CatalogueTest {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp() makes the test body be skipped, which matters because foilOf()
    // relies on the lookup finding its card.
    ASSERT_TRUE(XmlReaderScript::readDBFromText(documentOf({
        // A family of three, the next levels stronger.
        CardEntry{0, 1, 0, 0, {1, 2, 3, 4}, {{"FIRE", 1}}},
        CardEntry{1, 1, 1, 5, {2, 3, 4, 5}, {{"FIRE", 2}, {"ARMOR", 1}}},
        CardEntry{2, 1, 2, 5, {3, 10, 5, 2}, {{"FIRE", 3}}},
        // Level-2 cards of each rarity and life.
        CardEntry{5, 0, 2, 3, {0, 9, 10, 4}},
        CardEntry{8, 2, 2, 7, {2, 6, 9, 10}},
        CardEntry{11, 2, 2, 4, {10, 10, 10, 10}},
        CardEntry{14, 0, 2, 9, {1, 1, 1, 1}},
        // The ids whose raise is written out.
        CardEntry{473, 0, 2, 0, {5, 5, 5, 5}, {{"ARMOR", 2}, {"FIRE", 1}}},
        CardEntry{608, 1, 2, 5, {5, 5, 5, 5}, {{"CURSE", 3}}},
        CardEntry{527, 1, 2, 0, {5, 6, 7, 8}, {{"GROWTH", 1}}},
        CardEntry{530, 2, 2, 0, {5, 6, 7, 8}},
        // The treasure goblin.
        CardEntry{543, 1, 0, 3, {2, 2, 2, 2}},
        CardEntry{544, 1, 1, 3, {3, 3, 3, 3}},
    })));
  }

  // The base id must be one of those listed in SetUp().
  static Card foilOf(std::int32_t base) {
    Card card = *XmlReaderScript::getCardFromID(base + kFoilOffset);
    applyFoilEffectiveValues(card);
    return card;
  }
};

TEST_F(FoilValuesTest, LowerLevelsPlayAsTheNextLevel) {
  // Stats, skills and life come from card 1, while id, level and image remain card 0's own: {1, 2,
  // 3, 4} plays as {2, 3, 4, 5} and life 0 as 5.
  Card card = foilOf(0);
  EXPECT_EQ(card.id, 10000);
  EXPECT_EQ(card.level, 0);
  EXPECT_EQ(card.image, "art_0");
  EXPECT_TRUE(card.isFoil);
  EXPECT_EQ(card.stats, (Sides{2, 3, 4, 5}));
  EXPECT_EQ(card.skills, (std::vector<Skill>{{"FIRE", 2}, {"ARMOR", 1}}));
  EXPECT_EQ(card.life, 5);

  Card levelOne = foilOf(1);
  EXPECT_EQ(levelOne.level, 1);
  EXPECT_EQ(levelOne.stats, (Sides{3, 10, 5, 2}));
  EXPECT_EQ(levelOne.skills, (std::vector<Skill>{{"FIRE", 3}}));
}

struct RaiseCase {
  std::int32_t base;
  Sides stats;
  std::int32_t life;
};

// WithParamInterface adds parameters to the existing fixture, so each case runs against the same
// small catalogue.
class FoilRaiseTest : public FoilValuesTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(FoilRaiseTest, LevelTwoFoilsAreRaisedByRarityLifeAndId) {
  Card card = foilOf(GetParam().base);
  EXPECT_EQ(card.stats, GetParam().stats);
  EXPECT_EQ(card.life, GetParam().life);
}

// Base card 2 is {3, 10, 5, 2} with life 5: 3 and 2 become 4, 5 becomes 6, 10 is already the
// maximum, and life rises to 6. Life 0 stays 0, as cases 527 and 530 show.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoilRaiseTest,
    ::testing::Values(RaiseCase{2, {4, 10, 6, 4}, 6},     // Rare: 3 or less to 4, else +1
                      RaiseCase{5, {1, 10, 10, 5}, 4},    // Common: +1, 10 stays
                      RaiseCase{8, {6, 7, 10, 10}, 8},    // Epic: below 6 to 6, else +1
                      RaiseCase{14, {2, 2, 2, 2}, 9},     // life 9 is not raised
                      RaiseCase{527, {1, 6, 1, 8}, 0},    // top and bottom 1
                      RaiseCase{530, {5, 1, 7, 1}, 0},    // right and left 1
                      RaiseCase{608, {5, 5, 5, 5}, 6}));  // life still raised

TEST_F(FoilValuesTest, FixedIdsSetTheFirstSkill) {
  // Only the first skill is replaced: ARMOR goes from 2 to 9 while FIRE keeps 1. The sides stay at
  // 5 instead of getting the usual raise.
  EXPECT_EQ(foilOf(473).skills, (std::vector<Skill>{{"ARMOR", 9}, {"FIRE", 1}}));
  EXPECT_EQ(foilOf(473).stats, (Sides{5, 5, 5, 5}));
  EXPECT_EQ(foilOf(608).skills, (std::vector<Skill>{{"CURSE", 7}}));
}

TEST_F(FoilValuesTest, ACardThatCannotBeRaisedSaysSo) {
  // The capture has to exist before foilOf() runs, because the message is logged during the raise.
  // It names the base id 11, not 10011.
  engine::log::LogCapture log;
  Card card = foilOf(11);
  EXPECT_EQ(card.stats, (Sides{10, 10, 10, 10}));
  EXPECT_TRUE(log.contains("Card ID:11 not boosted"));
}

TEST_F(FoilValuesTest, TreasureGoblinFoilsAndBaseCardsKeepTheirValues) {
  // Without the exception, 10543 would take the sides of card 544, 3 instead of 2. Cards 2 and 5
  // are level 2 but not foils, so they are not raised either.
  for (std::int32_t id : {10543, 10544, 2, 5}) {
    Card card = *XmlReaderScript::getCardFromID(id);
    Card shown = card;
    applyFoilEffectiveValues(shown);
    EXPECT_EQ(shown.stats, card.stats) << id;
    EXPECT_EQ(shown.life, card.life) << id;
  }
}

TEST_F(FoilValuesTest, AppliedOncePerRecord) {
  Card card = foilOf(2);
  // A second call on the same record must change nothing. Raising again by the Rare rule would
  // turn {4, 10, 6, 4} into {5, 10, 7, 5} and life 6 into 7.
  applyFoilEffectiveValues(card);
  EXPECT_EQ(card.stats, (Sides{4, 10, 6, 4}));
  EXPECT_EQ(card.life, 6);
  Card lower = foilOf(0);
  applyFoilEffectiveValues(lower);
  EXPECT_EQ(lower.stats, (Sides{2, 3, 4, 5}));
  // A fresh lookup is a fresh record: raised again from the catalogue values.
  EXPECT_EQ(foilOf(2).stats, (Sides{4, 10, 6, 4}));
}

}  // namespace
}  // namespace quorlin
