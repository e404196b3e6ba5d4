/*
 * Checks the behaviour of a card record on its own, with no app or catalogue behind it: adding
 * points to its four sides, finding a skill's value and producing its texts. The points cases go
 * through a parameterised test that copies a start state into a fresh card, applies the points and
 * compares all four sides; the other tests build their input inline.
 */
#include "client/catalogue/card.h"

#include <gtest/gtest.h>

namespace quorlin {
namespace {

struct PointsCase {
  std::array<std::int32_t, 4> before;
  std::int32_t points;
  std::array<std::int32_t, 4> after;
};

class AddRemoveAttPointsTest : public ::testing::TestWithParam<PointsCase> {};

TEST_P(AddRemoveAttPointsTest, AddsToEverySideAndClampsToZeroToTen) {
  Card card;
  card.stats = GetParam().before;
  card.AddRemoveAttPoints(GetParam().points);
  EXPECT_EQ(card.stats, GetParam().after);
}

// The limits apply side by side: with 3 points, 9 and 8 stop at 10 while 0 becomes 3. The case
// with 2147483647 also guards the arithmetic, since a plain 32-bit sum such as 4 + 2147483647
// would overflow before it could be clamped.
INSTANTIATE_TEST_SUITE_P(Cases, AddRemoveAttPointsTest,
                         ::testing::Values(PointsCase{{9, 8, 0, 10}, 3, {10, 10, 3, 10}},
                                           PointsCase{{1, 2, 3, 0}, -2, {0, 0, 1, 0}},
                                           PointsCase{{5, 5, 5, 5}, 0, {5, 5, 5, 5}},
                                           PointsCase{{4, 6, 2, 9}, 2147483647, {10, 10, 10, 10}},
                                           PointsCase{{4, 6, 2, 9}, -2147483647, {0, 0, 0, 0}}));

TEST(CardTest, GetSkillValueComparesUpperCasedAndTakesTheLastMatch) {
  Card card;
  // "Fire" and "fire" are the same name once upper-cased, so the later entry's 3 wins over the
  // earlier 2.
  card.skills = {{"Fire", 2}, {"ARMOR", 1}, {"fire", 3}, {"Water", 4}};
  EXPECT_EQ(card.GetSkillValue("fire"), 3);
  EXPECT_EQ(card.GetSkillValue("armor"), 1);
  EXPECT_EQ(card.GetSkillValue("WATER"), 4);
  EXPECT_EQ(card.GetSkillValue("HEAL"), 0);
  EXPECT_EQ(card.GetSkillValue("WAT"), 0);  // whole names only
  EXPECT_EQ(Card{}.GetSkillValue("FIRE"), 0);
}

TEST(CardTest, RarityStringTreatsEveryOtherValueAsEpic) {
  EXPECT_EQ(GetRarityString(0), "Common");
  EXPECT_EQ(GetRarityString(1), "Rare");
  EXPECT_EQ(GetRarityString(2), "Epic");
  EXPECT_EQ(GetRarityString(7), "Epic");
  EXPECT_EQ(GetRarityString(-1), "Epic");
}

TEST(CardTest, PrintTexts) {
  Card card;
  card.name = "Hedge Hare";
  EXPECT_EQ(card.PrintCard(), "NAME: Hedge Hare isFoil: False");
  card.isFoil = true;
  EXPECT_EQ(card.PrintCard(), "NAME: Hedge Hare isFoil: True");
  // The extra parentheses keep the comma inside the braces from being read as a macro argument
  // separator.
  EXPECT_EQ((Skill{"GROWTH", 1}.PrintSkill()), "NAME: GROWTH VALUE: 1");
}

}  // namespace
}  // namespace quorlin
