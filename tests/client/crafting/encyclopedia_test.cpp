// The encyclopedia: every card family in pages of the cells its list fits, commons first;
// a tapped family opens its six versions, each created for dust after a confirmation.
#include <gtest/gtest.h>

#include "client/crafting/panel_pedia_details.h"
#include "client/crafting/panel_pedia_script.h"
#include "client/match/card_script.h"
#include "tests/client/crafting/crafting_fixture.h"

namespace quorlin::testing {
namespace {

// These tests set the server's dust and copies, give the list a size, open the encyclopedia and
// compare its page arithmetic, order and prices with values worked out by hand. openAt() prepares
// the state, page() reads the visible family ids and version() builds the path of one of the six
// version slots. A creation is followed from the button through the confirmation to the server's
// record, and the client's copy must agree with it.
constexpr const char* kList = "PanelPedia/Panel/PanelPediaList";
constexpr const char* kDetails = "PanelPedia/Panel/PanelDetails";

class Encyclopedia : public CraftingFixture {
 protected:
  PanelPediaScript& pedia() { return *find("PanelPedia")->getComponent<PanelPediaScript>(); }
  PanelPediaDetails& details() { return *find(kDetails)->getComponent<PanelPediaDetails>(); }
  // Opens the lobby and the encyclopedia with its list at `size`.
  void openAt(engine::Vec2 size, std::int32_t dust = 0, std::map<int, int> copies = {}) {
    change([&](gameserver::Profile& p) {
      p.dust = dust;
      p.collection = counts(copies);
    });
    open();
    // The size is set before Open() so that the pages are laid out for it; the number of cells,
    // and with it the number of pages, follows from this rectangle.
    find(kList)->rect().size = size;
    PanelPediaScript::Open();
    frames(1);
    seconds(0.1);
  }
  std::vector<int> page() {
    std::vector<int> ids;
    // Inactive cells are skipped, so a last page that is only partly filled gives fewer ids than
    // cellCount.
    for (const auto& cell : find(kList)->children())
      if (cell->activeSelf()) ids.push_back(cell->getComponent<CardScript>()->card.id);
    return ids;
  }
  void tapCell(int i) {
    // Calls the card's click handler directly, so a test does not depend on where the cell lies on
    // the screen.
    find(kList)->child(static_cast<std::size_t>(i))->getComponent<CardScript>()->OnClickCard();
    frames(1);
  }
  std::string version(int i, const std::string& path) {
    return std::string(kDetails) + "/Versions/Version" + std::to_string(i) + "/" + path;
  }
};

TEST_F(Encyclopedia, FitsItsCellsIntoTheListAndCountsThePages) {
  struct Case {
    engine::Vec2 size;
    int cells, pages, lastPageCards;
    bool nextEnabled;
  };
  // The 217 families are divided by the cells and rounded up: 12 cells fill 18 pages with 216
  // cards, and the last card needs page 19. With 225 cells everything fits on one page, so Next is
  // disabled from the start.
  for (const Case& c :
       {Case{{900, 1200}, 12, 19, 1, true}, Case{{580, 290}, 2, 109, 1, true},
        Case{{200, 100}, 1, 217, 1, true},  // smaller than a cell: still one
        Case{{2000, 2000}, 36, 7, 1, true}, Case{{4500, 4500}, 225, 1, 217, false}}) {
    SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
    openAt(c.size);
    EXPECT_EQ(pedia().cellCount, c.cells);
    EXPECT_EQ(pedia().pageTotal, c.pages);
    EXPECT_EQ(interactable("PanelPedia/Panel/ButtonNext"), c.nextEnabled);
    EXPECT_FALSE(interactable("PanelPedia/Panel/ButtonPrev"));
    EXPECT_EQ(textOf("PanelPedia/Panel/PageLabel"), "1/" + std::to_string(c.pages));
    // Page numbers start at 0 in the code and at 1 in the label, so the last page is pages - 1.
    pedia().ShowPage(c.pages - 1);
    EXPECT_EQ(static_cast<int>(page().size()), c.lastPageCards);
  }
}

TEST_F(Encyclopedia, ListsEveryFamilyCommonsFirstWhateverIsOwned) {
  // Four copies of card 3 are owned and nothing else; the list must neither favour that family nor
  // drop the others.
  openAt({900, 1200}, 0, {{3, 4}});
  ASSERT_EQ(pedia().cardList.size(), 217u);
  std::vector<int> commons;
  for (int id = 0; id < 651; id += 3)
    if (cardOf(id).rarity == 0) commons.push_back(id);
  // Twelve is the cell count of a 900x1200 list, so the first page must hold exactly the first
  // twelve commons by id.
  std::vector<int> first(commons.begin(), commons.begin() + 12);
  EXPECT_EQ(page(), first);
  // The comparison of neighbours is strict, so it also rules out a family listed twice. The level
  // check starts at the second entry; the first is covered by the page comparison above.
  for (std::size_t i = 1; i < pedia().cardList.size(); ++i) {
    const Card &a = pedia().cardList[i - 1], &b = pedia().cardList[i];
    EXPECT_TRUE(a.rarity < b.rarity || (a.rarity == b.rarity && a.id < b.id)) << b.id;
    EXPECT_EQ(b.level, 0);
  }
  EXPECT_EQ(pedia().cardList.back().rarity, 2);
}

// The golden offset does not count in the comparison: 10005 ties with 5, 10004 sorts like 4 and so
// before 5, and 6 comes after 10005. A golden card therefore never ends up behind all the normal
// ones.
TEST_F(Encyclopedia, TheComparerPutsAGoldenCardBesideItsNormalOne) {
  auto cmp = PanelPediaScript::CustomComparer::Compare;
  EXPECT_EQ(cmp(cardOf(10005), cardOf(5)), 0);
  EXPECT_LT(cmp(cardOf(10004), cardOf(5)), 0);
  EXPECT_GT(cmp(cardOf(6), cardOf(10005)), 0);
}

TEST_F(Encyclopedia, PageButtonsStopAtBothEnds) {
  openAt({900, 1200});
  // The Prev button is disabled on the first page, so the method is called directly to show that
  // it keeps the limit itself.
  pedia().PrevPage();
  EXPECT_EQ(pedia().actualPage, 0);
  // Nineteen pages have the indices 0 to 18, so 18 clicks reach the last one.
  for (int i = 0; i < 18; ++i) click("PanelPedia/Panel/ButtonNext");
  EXPECT_EQ(pedia().actualPage, 18);
  EXPECT_FALSE(interactable("PanelPedia/Panel/ButtonNext"));
  EXPECT_TRUE(interactable("PanelPedia/Panel/ButtonPrev"));
  EXPECT_EQ(textOf("PanelPedia/Panel/PageLabel"), "19/19");
  pedia().NextPage();
  EXPECT_EQ(pedia().actualPage, 18);
  click("PanelPedia/Panel/ButtonPrev");
  EXPECT_TRUE(interactable("PanelPedia/Panel/ButtonNext"));
  // One click back was made above; 17 more complete the 18 steps to page 0.
  for (int i = 0; i < 17; ++i) click("PanelPedia/Panel/ButtonPrev");
  EXPECT_EQ(pedia().actualPage, 0);
  EXPECT_FALSE(interactable("PanelPedia/Panel/ButtonPrev"));
}

// A tap on a family shows its six versions; the buttons open in level order while the dust
// covers their prices, normal and golden rows each on their own.
TEST_F(Encyclopedia, ATappedFamilyShowsItsSixVersionsWithButtonsInLevelOrder) {
  struct Case {
    int dust;
    std::array<bool, 6> enabled;
  };
  // The tapped family is a common one. With 300 dust the normal prices 100 and 200 and the golden
  // price 200 are covered, but not 600 or 400, so slots 0, 1 and 3 open. The 99 and 100 cases show
  // that dust equal to the price is enough.
  for (const Case& c : {Case{99, {false, false, false, false, false, false}},
                        Case{100, {true, false, false, false, false, false}},
                        Case{300, {true, true, false, true, false, false}},
                        Case{600, {true, true, true, true, true, false}},
                        Case{1200, {true, true, true, true, true, true}}}) {
    SCOPED_TRACE(c.dust);
    openAt({900, 1200}, c.dust);
    tapCell(1);
    ASSERT_TRUE(shown(kDetails));
    const int family = page()[1];
    EXPECT_EQ(details().cardIDDetails, family);
    EXPECT_EQ(textOf(std::string(kDetails) + "/Title"), cardOf(family).name);
    EXPECT_EQ(textOf(std::string(kDetails) + "/Dust/Text"), std::to_string(c.dust));
    // Slots 0 to 2 are the normal levels and slots 3 to 5 the golden ones, whose ids lie 10000
    // higher.
    const std::array<int, 6> ids = {family,         family + 1,     family + 2,
                                    family + 10000, family + 10001, family + 10002};
    const std::array<std::string, 6> prices = {"100", "200", "600", "200", "400", "1200"};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(find(version(i, "Card"))->getComponent<CardScript>()->card.id, ids[i]);
      EXPECT_EQ(textOf(version(i, "ButtonCreate/Text")), prices[i]);
      EXPECT_EQ(interactable(version(i, "ButtonCreate")), c.enabled[i]) << i;
    }
  }
}

TEST_F(Encyclopedia, ACreationAfterItsConfirmationReachesTheServer) {
  const int epic = familyOf(2);
  openAt({900, 1200}, 7000);
  // The details are opened directly because the first page holds only commons, and an epic family
  // has no cell there to tap.
  details().ShowPediaDetails(epic);
  frames(1);
  click(version(4, "ButtonCreate"));  // golden level 1: 6400
  ASSERT_TRUE(shown(std::string(kDetails) + "/PanelConfirm"));
  EXPECT_EQ(details().cardToCreatePrice, 6400);
  click(std::string(kDetails) + "/PanelConfirm/Panel/ButtonYes");
  frames(10);
  // 7000 - 6400 leaves 600, which no longer pays for even the cheapest epic version; that is why
  // the button of slot 0 must be disabled below.
  EXPECT_EQ(stored().dust, 600);
  EXPECT_EQ(Utils::getQuantityFromCollection(epic + kFoilOffset + 1), 1);
  // The whole golden collection is compared as text, so a difference between client and server in
  // any card would show.
  EXPECT_EQ(stored().collectionFoil, prefText("CollectionFoil"));
  EXPECT_FALSE(shown(std::string(kDetails) + "/PanelConfirm"));
  EXPECT_FALSE(shown("PanelLoading"));
  EXPECT_EQ(textOf(std::string(kDetails) + "/Dust/Text"), "600");
  EXPECT_FALSE(interactable(version(0, "ButtonCreate"))) << "buttons re-evaluated";
  EXPECT_EQ(events().back().name, "Created");
}

// A refill (another family, or the same one again) forgets the confirmation asked for.
TEST_F(Encyclopedia, ARefillResetsTheConfirmation) {
  openAt({900, 1200}, 5000);
  details().ShowPediaDetails(0);
  click(version(0, "ButtonCreate"));
  // Makes sure that a confirmation really is pending; without it the checks after the refill would
  // pass for nothing.
  ASSERT_TRUE(details().cardToCreate);
  details().ShowPediaDetails(3);
  EXPECT_FALSE(details().cardToCreate);
  EXPECT_FALSE(shown(std::string(kDetails) + "/PanelConfirm"));
  const int before = requests;
  // Confirms although nothing is asked for any more: the call must neither send a request nor
  // touch the dust.
  details().ConfirmedCreation();
  frames(5);
  EXPECT_EQ(requests, before);
  EXPECT_EQ(pref("Dust"), 5000);
}

}  // namespace
}  // namespace quorlin::testing
