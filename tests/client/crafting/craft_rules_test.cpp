// What the crafting screens show for a card: amounts from the price tables, the texts of the
// card panel's areas, the encyclopedia's buttons and the achievement notices.
#include "client/crafting/craft_rules.h"

#include <gtest/gtest.h>

namespace quorlin::crafting {
namespace {

Card card(std::int32_t id, std::int32_t rarity, std::int32_t level) {
  Card c;
  c.id = id;
  c.rarity = rarity;
  c.level = level;
  return c;
}

// Golden cards have ids from 10000 up. Gold doubles both dust amounts but not the evolve cost: the
// golden goblin gives 1000 and costs 3200 where a plain epic has 500 and 1600. Goblins (543, 544)
// evolve at the common price whatever their rarity, yet their dust follows the rarity. At level 2
// there is nothing to evolve to, so the cost is 0.
TEST(CraftAmounts, ComeFromThePriceTablesWithTheGoldenAndGoblinRules) {
  struct Case {
    const char* what;
    Card c;
    std::int32_t evolveCost, destroyDust, createDust;
  };
  for (const Case& k : {
           Case{"common level 0", card(3, 0, 0), 500, 25, 100},
           Case{"rare level 1", card(4, 1, 1), 3000, 250, 800},
           Case{"epic level 0", card(6, 2, 0), 2000, 500, 1600},
           Case{"golden epic level 2", card(10008, 2, 2), 0, 8000, 19200},
           Case{"golden rare level 0: evolving costs the same", card(10006, 1, 0), 1000, 200, 800},
           Case{"rare goblin pays the common evolve cost", card(543, 1, 0), 500, 100, 400},
           Case{"epic goblin level 1", card(544, 2, 1), 1000, 1000, 3200},
           Case{"golden goblin", card(10543, 2, 0), 500, 1000, 3200},
       }) {
    SCOPED_TRACE(k.what);
    // Five copies and 99999 gold or dust are plenty, so that only the amounts are at stake here
    // and not what the player can afford.
    EXPECT_EQ(evolveArea(k.c, 5, 99999).amount, k.evolveCost);
    EXPECT_EQ(destroyArea(k.c, 5, false).amount, k.destroyDust);
    EXPECT_EQ(createArea(k.c, 99999).amount, k.createDust);
  }
}

// Evolving takes 2 copies at level 0 and 3 at level 1, the evolving card included: one copy at
// level 0 is 1 short, and so are two at level 1. The price itself is enough, as 500 gold evolves a
// common and 499 does not. The preview moves to the next id even while the button is disabled;
// only a card at max level previews itself.
TEST(CraftAmounts, TheEvolveAreaNamesWhatIsMissing) {
  struct Case {
    std::int32_t level, copies, gold;
    std::string text;
    bool enabled;
    std::int32_t preview;
  };
  for (const Case& k : {
           Case{0, 1, 9999, "You need 1 more card of the same type to evolve", false, 4},
           Case{0, 0, 9999, "You need 2 more cards of the same type to evolve", false, 4},
           Case{1, 2, 9999, "You need 1 more card of the same type to evolve", false, 4},
           Case{1, 1, 9999, "You need 2 more cards of the same type to evolve", false, 4},
           Case{1, 0, 9999, "You need 2 more cards of the same type to evolve", false, 4},
           Case{0, 2, 499, "Not enough Gold", false, 4},
           Case{0, 2, 500, "TAP HERE TO EVOLVE", true, 4},
           Case{1, 3, 1000, "TAP HERE TO EVOLVE", true, 4},
           Case{2, 9, 99999, "Max card level reached", false, 3},
       }) {
    SCOPED_TRACE(k.text);
    // The card is id 3 at every level, so the preview reads id + 1 or the card itself.
    EvolveArea area = evolveArea(card(3, 0, k.level), k.copies, k.gold);
    EXPECT_EQ(area.text, k.text);
    EXPECT_EQ(area.enabled, k.enabled);
    EXPECT_EQ(area.previewId, k.preview);
  }
  // A card at max level asks for no gold, so an empty purse does not matter.
  EXPECT_EQ(evolveArea(card(5, 0, 2), 9, 0).amount, 0);
}

TEST(CraftAmounts, TheEncyclopediaEnablesItsButtonsInLevelOrder) {
  struct Case {
    std::array<std::int32_t, 3> prices;
    std::int32_t dust;
    std::array<bool, 3> enabled;
  };
  // Each price is compared with the whole dust, not with what the earlier buttons would leave: 600
  // dust enables all three although together they cost 900.
  for (const Case& k : {
           Case{{100, 200, 600}, 99, {false, false, false}},
           Case{{100, 200, 600}, 100, {true, false, false}},
           Case{{100, 200, 600}, 599, {true, true, false}},
           Case{{100, 200, 600}, 600, {true, true, true}},
           // The first price the dust does not cover stops the row, cheaper ones after it too.
           Case{{500, 200, 100}, 300, {false, false, false}},
       }) {
    EXPECT_EQ(buttonsInLevelOrder(k.prices, k.dust), k.enabled) << k.dust;
  }
  // The golden family is exactly twice the plain epic one on the next line: 1600, 3200 and 9600
  // become 3200, 6400 and 19200.
  EXPECT_EQ(familyPrices(2, true), (std::array<std::int32_t, 3>{3200, 6400, 19200}));
  EXPECT_EQ(familyPrices(7, false), (std::array<std::int32_t, 3>{1600, 3200, 9600}))
      << "any rarity beyond rare prices as epic";
}

// A notice belongs to the exact count, not to every count from there on: the 200th destruction
// gives one and the 201st none. A counter that skipped a value would therefore lose its notice.
// "Big Boy" needs three things at once: the max-level counter at 1, this very evolution reaching
// level 2, and the reward not yet redeemed.
TEST(CraftNotices, FollowTheCountersThresholds) {
  using Notices = std::vector<Notice>;
  struct Case {
    const char* what;
    Notices got, expected;
  };
  for (const Case& k : {
           Case{"first evolution",
                evolveNotices(1, 0, false, false),
                {{"Lab Rat", "Evolve 1 Card"}}},
           Case{"second evolution", evolveNotices(2, 0, false, false), {}},
           Case{"tenth", evolveNotices(10, 0, false, false), {{"Scientist", "Evolve 10 Cards"}}},
           Case{"thirtieth, title untranslated",
                evolveNotices(30, 0, false, false),
                {{"Evolvarch", "Evolve 30 Cards", false}}},
           Case{"first to level 2",
                evolveNotices(4, 1, true, false),
                {{"Big Boy", "Evolve a card to max level"}}},
           Case{"first to level 2, redeemed", evolveNotices(4, 1, true, true), {}},
           Case{"second to level 2", evolveNotices(5, 2, true, false), {}},
           Case{"MaxL 1 but this one to level 1", evolveNotices(6, 1, false, false), {}},
           Case{"first destruction", destroyNotices(1), {{"Bad Kid", "Destroy a Card"}}},
           Case{"second", destroyNotices(2), {}},
           Case{"fiftieth", destroyNotices(50), {{"Vandal", "Destroy 50 Cards"}}},
           Case{"200th", destroyNotices(200), {{"Necromancer", "Destroy 200 Cards"}}},
           Case{"201st", destroyNotices(201), {}},
       }) {
    EXPECT_EQ(k.got, k.expected) << k.what;
  }
}

// One copy is blank just like none, so the text alone cannot tell an owned card from a missing
// one.
TEST(CraftAmounts, QuantityTextShowsCountsAboveOne) {
  EXPECT_EQ(quantityText(0), "");
  EXPECT_EQ(quantityText(1), "");
  EXPECT_EQ(quantityText(2), "2x");
  EXPECT_EQ(quantityText(12), "12x");
}

}  // namespace
}  // namespace quorlin::crafting
