// The deck editor's rules on hand-made card records: the filter toggles as one table, the deck
// rule, the deck marks and the order a deck is saved in.
#include "client/collection/deck_rules.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace quorlin::deck {
namespace {

// The foil flag follows from the id, so a record cannot claim to be golden while its id says
// normal. Life defaults to 3 because 0 has a meaning of its own, unlimited life.
Card card(std::int32_t id, std::string name, int rarity, int level, int life = 3,
          std::vector<Skill> skills = {}) {
  Card c;
  c.id = id;
  c.name = std::move(name);
  c.rarity = rarity;
  c.level = level;
  c.life = life;
  c.skills = std::move(skills);
  c.isFoil = id >= kFoilOffset;
  return c;
}

// Toggles not listed stay false through the empty braces. Each listed number is used directly as
// an index, so it must be an existing toggle.
Filters on(std::initializer_list<int> toggles) {
  Filters f{};
  for (int t : toggles) f[t] = true;
  return f;
}

// The group flags are a separate argument of `passes`; deriving them here from the same `f` keeps
// the two in step.
bool shows(const Filters& f, const Card& c) {
  return passes(f, groupsOf(f), c, c.id >= kFoilOffset);
}

TEST(DeckFilters, GroupsAreAndedAbilitiesOrTypesHide) {
  const Card commonFire = card(27, "Cinder Pup", 0, 0, 3, {{"FIRE", 1}});
  const Card rareWater = card(181, "Brinefin", 1, 1, 4, {{"Water", 2}});  // names upper-cased
  const Card epicEndless = card(272, "Colossus", 2, 2, 0);
  const Card goldenArmor = card(10012, "Ox", 0, 0, 5, {{"ARMOR", 1}});
  // Carries the FIRE name yet must fail the {6, 11} row: a skill worth 0 counts as absent.
  const Card zeroFire = card(30, "Ember", 0, 0, 2, {{"FIRE", 0}});  // a skill of value 0
  const Card healCurse = card(31, "Herbalist", 0, 1, 2, {{"HEAL", 1}, {"CURSE", 2}});
  // Rarity, level and ability toggles select cards, while 13 and 14 take them away. Traced for {0,
  // 3, 14}: rarity 0 leaves commonFire, goldenArmor, zeroFire and healCurse; level 0 drops
  // healCurse; 14 drops the two normal cards, so only goldenArmor remains.
  struct Case {
    const char* what;
    Filters filters;
    std::vector<bool> expected;  // commonFire, rareWater, epicEndless, goldenArmor, zeroFire,
                                 // healCurse
  } cases[] = {
      {"nothing on shows every card", on({}), {1, 1, 1, 1, 1, 1}},
      {"one rarity", on({1}), {0, 1, 0, 0, 0, 0}},
      {"two rarities: either", on({0, 2}), {1, 0, 1, 1, 1, 1}},
      {"level toggles are level + 3", on({4}), {0, 1, 0, 0, 0, 1}},
      {"abilities: any of them", on({6, 11}), {1, 1, 0, 0, 0, 0}},
      {"12 is unlimited life (life 0)", on({12}), {0, 0, 1, 0, 0, 0}},
      {"armour", on({7}), {0, 0, 0, 1, 0, 0}},
      {"heal and curse each", on({15}), {0, 0, 0, 0, 0, 1}},
      {"curse", on({16}), {0, 0, 0, 0, 0, 1}},
      {"13 hides golden cards", on({13}), {1, 1, 1, 0, 1, 1}},
      {"14 hides normal cards", on({14}), {0, 0, 0, 1, 0, 0}},
      {"13 with 14 hides all", on({13, 14}), {0, 0, 0, 0, 0, 0}},
      {"rarity AND ability", on({0, 6}), {1, 0, 0, 0, 0, 0}},
      {"rarity AND level AND type", on({0, 3, 14}), {0, 0, 0, 1, 0, 0}},
  };
  // Same order as the columns of `expected`, since the loop indexes both with `i`. A card added
  // here needs a value in each row, or the loop reads past the end of the row.
  const Card* cards[] = {&commonFire,  &rareWater, &epicEndless,
                         &goldenArmor, &zeroFire,  &healCurse};
  for (const Case& c : cases)
    for (std::size_t i = 0; i < std::size(cards); ++i)
      EXPECT_EQ(shows(c.filters, *cards[i]), c.expected[i]) << c.what << ", card " << cards[i]->id;
}

TEST(DeckFilters, GroupFlagsFollowTheirToggles) {
  // The ability toggles are not one run of numbers: 12, 15 and 16 set that flag, while 13 and 14
  // between them set the type flag.
  struct Case {
    std::initializer_list<int> toggles;
    bool rarity, level, ability, type;
  } cases[] = {{{}, 0, 0, 0, 0},   {{2}, 1, 0, 0, 0},  {{5}, 0, 1, 0, 0},  {{12}, 0, 0, 1, 0},
               {{15}, 0, 0, 1, 0}, {{16}, 0, 0, 1, 0}, {{13}, 0, 0, 0, 1}, {{14}, 0, 0, 0, 1}};
  for (const Case& c : cases) {
    FilterGroups g = groupsOf(on(c.toggles));
    EXPECT_EQ(g.rarity, c.rarity);
    EXPECT_EQ(g.level, c.level);
    EXPECT_EQ(g.ability, c.ability);
    EXPECT_EQ(g.type, c.type);
  }
}

TEST(DeckRule, FullSameIdAndSameNameRefuse) {
  std::vector<Card> fourteen;
  for (int i = 0; i < 14; ++i) fourteen.push_back(card(i * 3, "Card " + std::to_string(i), 0, 0));
  std::vector<const Card*> deck;
  // Addresses are taken only once the vector is filled, because a later push_back could move the
  // cards and leave these pointers dangling.
  for (const Card& c : fourteen) deck.push_back(&c);
  const Card newcomer = card(300, "Newcomer", 2, 0);
  // Shares id 3 with "Card 1" but not its name, so only the id check can refuse it.
  const Card sameId = card(3, "Other name", 0, 0);
  const Card evolved = card(4, "Card 1", 0, 1);     // same name as card 3
  const Card golden = card(10003, "Card 1", 0, 0);  // golden copy of card 3
  EXPECT_TRUE(canJoin(newcomer, deck));
  EXPECT_FALSE(canJoin(sameId, deck));
  EXPECT_FALSE(canJoin(evolved, deck));
  EXPECT_FALSE(canJoin(golden, deck));
  // This is the fifteenth card. The next one clashes with no id or name in the deck, so only the
  // size can refuse it.
  deck.push_back(&newcomer);
  EXPECT_FALSE(canJoin(card(301, "Fresh", 0, 0), deck)) << "a full deck takes nothing";
}

TEST(DeckMarks, SameCardTwoSameNameOneOtherwiseZero) {
  const Card inDeck = card(3, "Muddy Piglet", 0, 0);
  const std::vector<const Card*> deck = {&inDeck};
  EXPECT_EQ(deckMark(card(3, "Muddy Piglet", 0, 0), deck), 2);
  // Whole ids are compared: 10003 is not folded back to 3, so the golden copy matches by name
  // alone.
  EXPECT_EQ(deckMark(card(10003, "Muddy Piglet", 0, 0), deck), 1) << "golden beside its normal";
  EXPECT_EQ(deckMark(card(4, "Muddy Piglet", 0, 1), deck), 1) << "another level";
  EXPECT_EQ(deckMark(card(6, "Hayloft Mouser", 0, 0), deck), 0);
  EXPECT_EQ(deckMark(card(6, "Hayloft Mouser", 0, 0), {}), 0);
}

TEST(DeckSave, RarityThenLevelDescendingStripOrderKept) {
  const Card a = card(3, "A", 0, 0), b = card(181, "B", 1, 1), c = card(270, "C", 2, 0),
             d = card(7, "D", 0, 1), e = card(183, "E", 1, 1), f = card(272, "F", 2, 2),
             g = card(9, "G", 0, 0);
  // Rarity 2 comes first with levels 2 and 0 (272, 270). The ties 181 and 183, then 3 and 9, keep
  // the order they were passed in.
  EXPECT_EQ(saveOrder({&a, &b, &c, &d, &e, &f, &g}), "272,270,181,183,7,3,9");
  EXPECT_EQ(saveOrder({}), "");
  EXPECT_EQ(saveOrder({&g}), "9");
}

TEST(DeckPaging, CeilingOfNine) {
  // Exact multiples add no page: 9 gives 1 and 10 gives 2. 1302 / 9 is 144.67, hence 145.
  for (auto [entries, pages] : {std::pair{0, 0}, {1, 1}, {9, 1}, {10, 2}, {18, 2}, {1302, 145}})
    EXPECT_EQ(pageCount(entries), pages) << entries;
}

TEST(DeckCounts, BrokenEntriesCountNothing) {
  // The whole text must be a number, so "7a" gives 0 and not 7, and a negative count also reads as
  // 0.
  const std::vector<std::string> split = {"2", "", "x", "-3", "7a", "0", "12"};
  const int expected[] = {2, 0, 0, 0, 0, 0, 12};
  for (std::size_t i = 0; i < split.size(); ++i) EXPECT_EQ(countAt(split, i), expected[i]) << i;
  EXPECT_EQ(countAt(split, 99), 0) << "beyond the string";
}

}  // namespace
}  // namespace quorlin::deck
