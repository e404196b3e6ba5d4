// The forge page against the real game server: its two choices, the forge workbench that
// evolves a dropped card for gold and the pit that gives one up for gold or gems; cards come
// from the lists by dragging, as a player would.
#include <gtest/gtest.h>

#include "client/crafting/forge_scene_script.h"
#include "client/crafting/forge_script.h"
#include "client/crafting/pit_script.h"
#include "client/match/card_script.h"
#include "client/shell/scene_managers_custom.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_view.h"
#include "tests/client/crafting/crafting_fixture.h"

namespace quorlin::testing {
namespace {

// start() writes collections, decks and balances to the server's profile, opens the lobby and goes
// to the forge page; from there a test picks a workbench. Cards reach the slot by dragCard() or,
// where the drag does not matter, by a direct OnCardPlaced() call. After the button is pressed the
// tests compare the local preferences, the server's record and the state of the workbench. Refused
// actions are recognised by a request counter that does not move.
constexpr const char* kForge = "ForgeScene/GameObject/Forge";
constexpr const char* kPit = "ForgeScene/GameObject/Pit";

class ForgePage : public CraftingFixture {
 protected:
  void start(std::map<int, int> copies, std::map<int, int> foil, std::string deck0,
             std::int32_t gold, std::int32_t gems = 0) {
    // The golden copies are keyed by the normal card id, without the golden offset, because they
    // have a collection string of their own. Both decks are written each time, so nothing stays
    // from an earlier start() in the same test.
    change([&](gameserver::Profile& p) {
      p.collection = counts(copies);
      p.collectionFoil = counts(foil);
      p.deck0 = deck0;
      p.deck1 = "";
      p.gold = gold;
      p.gem = gems;
    });
    open();
    click("PanelButtons/ButtonForge");
    frames(2);
  }
  ForgeSceneScript& page() { return *find("ForgeScene")->getComponent<ForgeSceneScript>(); }
  ForgeScript& forge() { return *find(kForge)->getComponent<ForgeScript>(); }
  PitScript& pit() { return *find(kPit)->getComponent<PitScript>(); }
  std::string in(const char* bench, const std::string& path) {
    return std::string(bench) + "/" + path;
  }
  // Drags the list card `index` of a workbench onto `to`.
  engine::ui::UiResult dragCard(const char* bench, int index, const std::string& to) {
    engine::Node* content = find(in(bench, "List/Viewport/Content"));
    // The index counts all children of the list, while listed() leaves out inactive ones; the two
    // agree as long as no inactive cell comes before the wanted card.
    engine::ui::UiResult result =
        engine::ui::events().drag(*content->child(static_cast<std::size_t>(index)), *find(to));
    frames(2);
    // The result speaks for the drag gesture only. A drop on a node that takes no card is also ok,
    // so a test has to look at placed() to learn whether the slot accepted it.
    return result;
  }
  std::vector<int> listed(const char* bench) {
    engine::Node* content = find(in(bench, "List/Viewport/Content"));
    std::vector<int> ids;
    for (const auto& cell : content->children())
      if (cell->activeSelf()) ids.push_back(cell->getComponent<CardScript>()->card.id);
    return ids;
  }
};

TEST_F(ForgePage, OpensOnItsTwoChoicesAndNamesTheLobbyPage) {
  start({}, {}, "", 0);
  EXPECT_EQ(Utils::SCENE, "Forge");
  // Option 3 stands for the page with the two choices and 0 for the forge workbench; going back
  // from a workbench must restore 3.
  EXPECT_EQ(page().Option, 3);
  EXPECT_TRUE(shown("ForgeScene/GameObject/Choices"));
  EXPECT_FALSE(shown(kForge));
  EXPECT_FALSE(shown(kPit));
  click("ButtonEvolveOption");
  EXPECT_EQ(page().Option, 0);
  EXPECT_TRUE(shown(kForge));
  EXPECT_FALSE(shown("ForgeScene/GameObject/Choices"));
  click(in(kForge, "ButtonBack"));
  EXPECT_EQ(page().Option, 3);
  click("ButtonSacrificeOption");
  EXPECT_TRUE(shown(kPit));
  EXPECT_FALSE(shown(kForge));
}

// The forge's list: owned cards that can evolve, normal and golden, in display order.
TEST_F(ForgePage, TheForgeListsTheCardsThatCanEvolve) {
  const int common = familyOf(0), rare = familyOf(1);
  // A level-0 card needs 2 copies and a level-1 card 3. So common + 1 with 2 copies and the normal
  // rare with 1 are left out, and common + 2 is at the top level however many copies there are.
  start({{common, 2}, {common + 1, 2}, {common + 2, 5}, {rare, 1}, {rare + 1, 3}},
        {{common, 2}, {rare, 4}}, "", 0);
  click("ButtonEvolveOption");
  // The order goes by rarity and then by the id without the golden offset, which puts the golden
  // rare of level 0 before the normal rare of level 1.
  EXPECT_EQ(listed(kForge),
            (std::vector<int>{common, common + kFoilOffset, rare + kFoilOffset, rare + 1}));
  EXPECT_FALSE(shown(in(kForge, "Tip")));
}

TEST_F(ForgePage, WithNothingToEvolveTheForgeShowsItsTip) {
  // One copy is one short of what a level-0 card needs, so the player owns something and the list
  // is still empty.
  start({{familyOf(0), 1}}, {}, "", 0);
  click("ButtonEvolveOption");
  EXPECT_TRUE(listed(kForge).empty());
  EXPECT_TRUE(shown(in(kForge, "Tip")));
}

TEST_F(ForgePage, ADroppedCardEvolvesForTheForgePriceOnTheServer) {
  const int epic = familyOf(2);
  const std::string deck = std::to_string(epic + kFoilOffset);
  // Exactly the two golden copies needed, one golden epic in the deck, and 500 gold more than the
  // price, so that the rest can be told from an emptied balance.
  start({}, {{epic, 2}}, deck, 1500);
  click("ButtonEvolveOption");
  ASSERT_TRUE(dragCard(kForge, 0, in(kForge, "Slot")).ok);
  ASSERT_TRUE(forge().placed());
  EXPECT_EQ(forge().placed()->id, epic + kFoilOffset);
  EXPECT_EQ(find(in(kForge, "Result/ResultCard"))->getComponent<CardScript>()->card.id,
            epic + kFoilOffset + 1);
  EXPECT_EQ(textOf(in(kForge, "Cost/Text")), "1000") << "golden cards pay by their rarity";
  EXPECT_TRUE(interactable(in(kForge, "ButtonForge")));
  // While a card is placed the way back is hidden; the card has to be evolved or taken off first.
  EXPECT_FALSE(shown(in(kForge, "ButtonBack")));
  click(in(kForge, "ButtonForge"));
  frames(10);
  const gameserver::Profile p = stored();
  EXPECT_EQ(p.gold, 500);
  // Both copies are used up and one of the next level is added. The deck must follow, as it would
  // otherwise name a card the player no longer owns.
  EXPECT_EQ(p.collectionFoil, counts({{epic + 1, 1}}));
  EXPECT_EQ(p.deck0, std::to_string(epic + kFoilOffset + 1));
  EXPECT_EQ(p.evo, 1);
  EXPECT_EQ(pref("Evo"), 1);
  EXPECT_EQ(textOf("textGold"), "500");
  EXPECT_TRUE(shown(in(kForge, "PanelForged")));
  EXPECT_FALSE(forge().placed()) << "the workbench is reset";
  // The single level-1 card would need two more copies, so the list is empty again.
  EXPECT_TRUE(shown(in(kForge, "Tip"))) << "nothing left to evolve";
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().back().name, "Evolve");
  // Field 2 is the level. The forge sends the level after the evolution, here 1, while the card
  // panel sends the one before it.
  EXPECT_EQ(events().back().fields[2].second, "1") << "the forge reports the evolved card";
  EXPECT_EQ(events().back().fields[3].second, "true");
}

TEST_F(ForgePage, TheForgeCountsMaxLOnAnEvolutionToTheTopLevel) {
  const int rare = familyOf(1);
  // Three copies of level 1 are what the step to level 2 takes; the price of 1000 leaves 4000 of
  // the 5000 gold.
  start({{rare + 1, 3}}, {}, "", 5000);
  engine::prefs().setInt("ac_20", 1);  // the workbench shows the banner whatever the flag
  click("ButtonEvolveOption");
  ASSERT_TRUE(dragCard(kForge, 0, in(kForge, "Slot")).ok);
  click(in(kForge, "ButtonForge"));
  frames(10);
  EXPECT_EQ(pref("MaxL"), 1);
  EXPECT_EQ(stored().maxL, 1);
  EXPECT_EQ(stored().gold, 4000);
  std::vector<std::string> titles;
  // The banners are children of the Canvas, and their order there is the order expected below: the
  // one for the first evolution, then the one for the top level.
  for (const auto& n : find("Canvas")->children())
    if (n->name() == "PanelAchievPop")
      titles.push_back(n->find("Panel/Title")->getComponent<engine::ui::Text>()->text);
  EXPECT_EQ(titles, (std::vector<std::string>{"Lab Rat", "Big Boy"}));
}

TEST_F(ForgePage, WithoutTheGoldTheForgeButtonStaysDisabledAndNothingIsSpent) {
  const int rare = familyOf(1);
  start({{rare, 2}}, {}, "", 299);
  click("ButtonEvolveOption");
  ASSERT_TRUE(dragCard(kForge, 0, in(kForge, "Slot")).ok);
  EXPECT_FALSE(interactable(in(kForge, "ButtonForge")));
  const int before = requests;
  // The button is disabled, so the method is called directly: it has to check the gold itself and
  // leave cards, balance and server alone.
  forge().UpgradeCard();
  frames(5);
  EXPECT_EQ(requests, before);
  EXPECT_EQ(Utils::getQuantityFromCollection(rare), 2);
  EXPECT_EQ(pref("Gold"), 299);
}

// A drag that goes sideways scrolls the list; a copy dropped away from the slot changes
// nothing; a second card dropped replaces the first.
TEST_F(ForgePage, ListDragsScrollSidewaysAndADropElsewhereChangesNothing) {
  std::map<int, int> many;
  // Twenty families with two copies each make the list wider than its view; a shorter list would
  // have nothing to scroll.
  for (int id = 0; id < 60; id += 3) many[id] = 2;
  start(many, {}, "", 5000);
  click("ButtonEvolveOption");
  auto* list = find(in(kForge, "List"))->getComponent<engine::ui::ScrollView>();
  engine::Node* first = find(in(kForge, "List/Viewport/Content"))->child(0);
  const engine::Vec2 from = first->worldPosition();
  engine::ui::events().pointerDown(from);
  // The pointer moves 300 units to the left in ten steps and only 2 across. The mostly sideways
  // path is what makes the gesture a scroll and not the drag of a card.
  for (int step = 1; step <= 10; ++step)
    engine::ui::events().pointerMove(from + engine::Vec2{-30.f * step, 2.f});
  engine::ui::events().pointerUp(from + engine::Vec2{-300, 2});
  frames(2);
  EXPECT_GT(list->normalizedPosition().x, 0.f) << "the list scrolled";
  EXPECT_FALSE(forge().placed());

  // The hint is no drop target, so the drag itself succeeds and the slot stays empty.
  ASSERT_TRUE(dragCard(kForge, 0, in(kForge, "Hint")).ok);
  EXPECT_FALSE(forge().placed());
  frames(2);
  int copies = 0;
  // The copy that follows the pointer hangs directly under the Canvas. Nodes already marked for
  // destruction are not counted, as they may still be among the children.
  for (const auto& n : find("Canvas")->children())
    if (n->name() == "CardPrefab" && !n->pendingDestroy()) ++copies;
  EXPECT_EQ(copies, 0) << "the dragged copy is gone";
  EXPECT_EQ(Utils::getQuantityFromCollection(0), 2);
}

// The pit's yields: gold for a normal card, gems for a golden one, by the pit table.
TEST_F(ForgePage, ThePitYieldsGoldForNormalCardsAndGemsForGoldenOnes) {
  const int common = familyOf(0), epic = familyOf(2);
  struct Case {
    int card;
    bool golden;
    int yield;
  };
  for (const Case& c :
       {Case{common, false, 50}, Case{common + 2, false, 300}, Case{epic + 1, false, 2000},
        Case{common + kFoilOffset, true, 5}, Case{epic + 2 + kFoilOffset, true, 8000}}) {
    SCOPED_TRACE(c.card);
    // The remainder removes the golden offset, so the same index serves both collections and each
    // case owns one normal and one golden copy of its card, whichever of them is placed.
    start({{c.card % kFoilOffset, 1}}, {{c.card % kFoilOffset, 1}}, "", 0);
    click("ButtonSacrificeOption");
    pit().OnCardPlaced(cardOf(c.card));
    EXPECT_EQ(pit().yield(), c.yield);
    EXPECT_EQ(pit().inGems(), c.golden);
    EXPECT_EQ(textOf(in(kPit, "Yield/Text")), std::to_string(c.yield));
    EXPECT_EQ(shown(in(kPit, "Yield/IconGem")), c.golden);
    EXPECT_EQ(shown(in(kPit, "Yield/IconGold")), !c.golden);
  }
}

TEST_F(ForgePage, ASacrificeReachesTheServerAndCountsDest) {
  const int rare = familyOf(1);
  start({{rare, 2}}, {{rare, 1}}, std::to_string(rare), 100, 10);
  click("ButtonSacrificeOption");
  // The golden card comes right after its normal one, which makes it index 1 for the drag below.
  EXPECT_EQ(listed(kPit), (std::vector<int>{rare, rare + kFoilOffset}));
  engine::Node* cell = find(in(kPit, "List/Viewport/Content"))->child(0);
  EXPECT_EQ(cell->find("Quantity")->getComponent<engine::ui::Text>()->text, "2x IN DECK");
  ASSERT_TRUE(dragCard(kPit, 1, in(kPit, "Slot")).ok);
  click(in(kPit, "ButtonPit"));
  frames(10);
  // The golden rare of level 0 yields 400 gems on top of the 10 at the start. The gold must stay
  // at 100, because a golden card pays in gems only.
  EXPECT_EQ(stored().gem, 410);
  EXPECT_EQ(stored().gold, 100);
  EXPECT_EQ(stored().collectionFoil, counts({}));
  EXPECT_EQ(stored().dest, 1);
  EXPECT_EQ(pref("Dest"), 1);
  // The list is refilled as soon as the save is through, while the slot is cleared only when the
  // effect has ended; hence the wait before the next checks.
  EXPECT_EQ(listed(kPit), (std::vector<int>{rare}));
  seconds(0.6);
  EXPECT_FALSE(pit().cardToSacrificeGlobal) << "reset after the effect";
  EXPECT_TRUE(shown(in(kPit, "ButtonBack")));
}

TEST_F(ForgePage, ThePitRefusesTheOnlyCopyOfADeckCard) {
  const int rare = familyOf(1);
  start({{rare, 1}}, {}, std::to_string(rare), 100);
  click("ButtonSacrificeOption");
  // The pit does accept the card into its slot; the refusal comes when the button is pressed.
  ASSERT_TRUE(dragCard(kPit, 0, in(kPit, "Slot")).ok);
  const int before = requests;
  click(in(kPit, "ButtonPit"));
  frames(5);
  EXPECT_EQ(requests, before);
  EXPECT_EQ(alert().first, "ERROR");
  EXPECT_EQ(alert().second,
            "You can't sacrifice a card inside your deck, you have to remove it first!");
  EXPECT_EQ(Utils::getQuantityFromCollection(rare), 1);
  EXPECT_EQ(pref("Gold"), 100);
  // A refusal also empties the slot, so the next attempt starts with a new placement.
  EXPECT_FALSE(pit().cardToSacrificeGlobal);
}

}  // namespace
}  // namespace quorlin::testing
