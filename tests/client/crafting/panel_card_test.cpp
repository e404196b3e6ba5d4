// The card panel against the real game server: evolving, destroying and creating change the
// local profile, reach the server's record, count "Evo", "Dest" and "MaxL" and show their
// banners; refused actions change and send nothing.
#include <gtest/gtest.h>

#include "client/crafting/panel_card_script.h"
#include "tests/client/crafting/crafting_fixture.h"

namespace quorlin::testing {
namespace {

// Each test writes a profile with start(), opens the panel for one card with show() and works its
// evolve, destroy and create buttons. An action needs two taps, the first asking and the second
// acting, and tapTwice() also leaves time for the save. Results are compared in the local
// preferences, in the server's record, in the texts of the panel and in the banners under the
// Canvas. For refused actions the methods behind the buttons are called directly, and the request
// count must stay the same.
constexpr const char* kEvolve = "PanelCard/Panel/Evolve/ButtonEvolve";
constexpr const char* kDestroy = "PanelCard/Panel/Destroy/ButtonDestroy";
constexpr const char* kCreate = "PanelCard/Panel/Create/ButtonCreate";

class CardPanel : public CraftingFixture {
 protected:
  PanelCardScript& panel() { return *PanelCardScript::find(); }
  void show(int cardId) {
    panel().ShowPanelCard(cardOf(cardId), 0);
    frames(2);
  }
  // Opens the lobby with these copies, decks and balances on the server.
  void start(std::map<int, int> copies, std::string deck0, std::int32_t gold, std::int32_t dust,
             std::string deck1 = "", std::map<int, int> foil = {}) {
    // Evo, Dest and MaxL are not written here, so a test that calls start() repeatedly and counts
    // them has to reset them itself.
    change([&](gameserver::Profile& p) {
      p.collection = counts(copies);
      p.collectionFoil = counts(foil);
      p.deck0 = deck0;
      p.deck1 = deck1;
      p.gold = gold;
      p.dust = dust;
    });
    open();
  }
  std::vector<std::string> banners() {
    std::vector<std::string> titles;
    // Returns the titles in the order of the Canvas children. Banners stay in the list until they
    // are removed, so a second reading would include the earlier ones.
    for (const auto& n : find("Canvas")->children())
      if (n->name() == "PanelAchievPop")
        titles.push_back(n->find("Panel/Title")->getComponent<engine::ui::Text>()->text);
    return titles;
  }
  void clearBanners() {
    for (const auto& n : find("Canvas")->children())
      if (n->name() == "PanelAchievPop") n->scene()->destroy(*n);
    // The frame lets the destroyed banners leave the Canvas before banners() is called again.
    frames(1);
  }
};

TEST_F(CardPanel, EvolvingTakesTwoCopiesChargesGoldAndReplacesTheCardInBothDecksOnTheServer) {
  const int common = familyOf(0);
  // The common card is in both decks, and card 3 is there to show that other deck entries and
  // copies are left as they are.
  start({{common, 2}, {3, 1}}, std::to_string(common) + ",3", 1200, 0, std::to_string(common));
  show(common);
  EXPECT_EQ(textOf(std::string(kEvolve) + "/Text"), "TAP HERE TO EVOLVE");
  EXPECT_EQ(textOf("PanelCard/Panel/Evolve/Cost/Text"), "500");
  EXPECT_EQ(textOf("PanelCard/Panel/Quantity"), "2x");
  click(kEvolve);
  EXPECT_EQ(textOf(std::string(kEvolve) + "/Text"), "TAP AGAIN TO CONFIRM");
  // The server's record is read between the taps, as the local balance alone would not show a save
  // sent too early.
  EXPECT_EQ(stored().gold, 1200) << "the first tap only asks";
  click(kEvolve);
  frames(10);

  const std::string evolved = std::to_string(common + 1);
  // Two copies go and one of the next level comes; 1200 - 500 leaves 700 gold.
  EXPECT_EQ(Utils::getQuantityFromCollection(common), 0);
  EXPECT_EQ(Utils::getQuantityFromCollection(common + 1), 1);
  EXPECT_EQ(prefText("Deck0"), evolved + ",3");
  EXPECT_EQ(prefText("Deck1"), evolved);
  EXPECT_EQ(pref("Gold"), 700);
  EXPECT_EQ(pref("Evo"), 1);
  // Level 1 is not the top level, so only Evo rises.
  EXPECT_EQ(pref("MaxL"), 0);
  const gameserver::Profile p = stored();
  EXPECT_EQ(p.gold, 700);
  EXPECT_EQ(p.deck0, evolved + ",3");
  EXPECT_EQ(p.deck1, evolved);
  EXPECT_EQ(p.collection, counts({{common + 1, 1}, {3, 1}}));
  EXPECT_EQ(p.evo, 1);
  // The panel now shows the evolved card, its own evolve out of reach.
  EXPECT_EQ(panel().card.id, common + 1);
  EXPECT_TRUE(panel().isThereAnyEdit);
  EXPECT_FALSE(shown("PanelLoading"));
  EXPECT_EQ(banners(), std::vector<std::string>{"Lab Rat"});
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().back().name, "Evolve");
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // The level is the one before the evolution, 0, although the panel already shows the card of
  // level 1.
  EXPECT_EQ(events().back().fields, (Fields{{"user", std::to_string(id)},
                                            {"rarity", "Common"},
                                            {"level", "0"},
                                            {"golden", "false"}}));
}

// "MaxL" rises by one for each evolution to level 2; "Big Boy" shows for the first one only,
// and not when the achievement was redeemed already.
TEST_F(CardPanel, EvolvingToTheTopLevelCountsMaxLAndShowsBigBoyOnce) {
  const int common = familyOf(0);
  const int second = common + 3 < 651 && cardOf(common + 3).rarity == 0 ? common + 3 : familyOf(0);
  struct Case {
    int redeemed;
    std::vector<std::string> first, second;
  };
  for (const Case& c : {Case{0, {"Lab Rat", "Big Boy"}, {}}, Case{1, {"Lab Rat"}, {}}}) {
    SCOPED_TRACE(c.redeemed);
    // The second case would otherwise start with the two evolutions of the first one, and the
    // banner for the first evolution would not appear again.
    change([](gameserver::Profile& p) { p.evo = p.maxL = 0; });
    // Each card has the 3 copies that the step from level 1 to level 2 takes, and the gold covers
    // both evolutions.
    start({{common + 1, 3}, {second + 1, 3}}, "", 10000, 0);
    // Set after start(), when the lobby is already open, so that the value holds during the
    // evolutions that follow.
    engine::prefs().setInt("ac_20", c.redeemed);
    engine::prefs().setInt("MaxL", 0);  // not in the profile record: kept from the last case
    show(common + 1);
    tapTwice(kEvolve);
    EXPECT_EQ(pref("MaxL"), 1);
    EXPECT_EQ(stored().maxL, 1);
    EXPECT_EQ(banners(), c.first);
    // Cleared between the two evolutions, so that the next reading shows only what the second one
    // added.
    clearBanners();
    show(second + 1);
    tapTwice(kEvolve);
    EXPECT_EQ(pref("MaxL"), 2);
    EXPECT_EQ(stored().maxL, 2);
    EXPECT_EQ(banners(), c.second);
    clearBanners();
  }
}

TEST_F(CardPanel, DestroyingOneOfSeveralPaysDustAndShowsTheLowerCount) {
  const int rare = familyOf(1);
  start({{rare, 3}}, "", 0, 10);
  show(rare);
  EXPECT_EQ(textOf("PanelCard/Panel/Destroy/Yield/Text"), "100");
  tapTwice(kDestroy);
  // The blocker is checked before any more time passes: the save is through by now, but the effect
  // still runs, and a tap in this phase must not start a second action.
  EXPECT_TRUE(shown("TapBlocker")) << "taps wait for the effect";
  seconds(0.6);
  EXPECT_FALSE(shown("TapBlocker"));
  EXPECT_TRUE(shown("PanelCard"));
  EXPECT_EQ(textOf("PanelCard/Panel/Quantity"), "2x");
  // 10 dust at the start and 100 for the rare card make 110.
  EXPECT_EQ(pref("Dust"), 110);
  EXPECT_EQ(pref("Dest"), 1);
  EXPECT_EQ(stored().dust, 110);
  EXPECT_EQ(stored().dest, 1);
  EXPECT_EQ(stored().collection, counts({{rare, 2}}));
  EXPECT_EQ(banners(), std::vector<std::string>{"Bad Kid"});
  EXPECT_EQ(events().back().name, "Sacrifice");
}

TEST_F(CardPanel, DestroyingTheLastCopyClosesThePanelAfterTheEffect) {
  const int common = familyOf(0);
  int reloads = 0;
  start({{common, 1}}, "", 0, 0);
  // Stands in for the deck editor and counts how often the panel asks it to reload.
  panel().deckReload = [&] { ++reloads; };
  show(common);
  tapTwice(kDestroy);
  seconds(0.6);
  // The closing has two stages: after the effect the big card disappears while the panel is still
  // open, and about two seconds later the panel itself closes.
  EXPECT_FALSE(shown("PanelCard/Panel/BigCard"));
  EXPECT_TRUE(shown("PanelCard"));
  seconds(2.1);
  EXPECT_FALSE(shown("PanelCard"));
  EXPECT_FALSE(shown("TapBlocker"));
  EXPECT_EQ(reloads, 1) << "closing after a change reloads the deck editor";
  EXPECT_EQ(stored().collection, counts({}));
  EXPECT_EQ(stored().dust, 25);
}

// The only copy of a deck card, or a card not owned, cannot be destroyed; pressing anyway
// pays nothing and sends nothing.
TEST_F(CardPanel, ACardThePlayerCannotGiveUpIsNotDestroyed) {
  const int common = familyOf(0);
  struct Case {
    const char* what;
    int copies;
    std::string deck0, deck1;
    bool destroyable;
    std::string text;
  };
  const std::string inDeck =
      "You can't sacrifice a card inside your deck, you have to remove it first!";
  // Inside this test the name hides the fixture's account id; start() still uses the member.
  const std::string id = std::to_string(common);
  for (const Case& c :
       {Case{"only copy, deck 0", 1, id, "", false, inDeck},
        Case{"only copy, deck 1", 1, "", id, false, inDeck},
        Case{"second copy", 2, id, id, true, "TAP HERE TO DESTROY"},
        Case{"no copy", 0, "", "", false, "You have no copy of this card to destroy"},
        Case{"not in a deck", 1, "", "", true, "TAP HERE TO DESTROY"}}) {
    SCOPED_TRACE(c.what);
    start({{common, c.copies}}, c.deck0, 0, 0, c.deck1);
    show(common);
    EXPECT_EQ(interactable(kDestroy), c.destroyable);
    EXPECT_EQ(textOf(std::string(kDestroy) + "/Text"), c.text);
    // For the cards that may be destroyed only the button and its text are of interest; the
    // destruction has its own tests.
    if (c.destroyable) continue;
    const int before = requests;
    // The button is disabled, so the method is called directly to show that it refuses on its own.
    panel().Destroy();
    frames(5);
    EXPECT_EQ(requests, before);
    EXPECT_EQ(pref("Dust"), 0);
    EXPECT_EQ(Utils::getQuantityFromCollection(common), c.copies);
  }
}

TEST_F(CardPanel, CreatingPaysDustForOneCopyOnTheServer) {
  const int epic = familyOf(2);
  start({}, "", 0, 2000, "", {});
  // The golden version costs 3200 and is out of reach with 2000 dust, while the normal one at 1600
  // is not. Showing both in turn also proves that price and button are worked out again for each
  // card.
  show(epic + kFoilOffset);
  EXPECT_EQ(textOf("PanelCard/Panel/Create/Price/Text"), "3200");
  EXPECT_FALSE(interactable(kCreate));
  EXPECT_EQ(textOf(std::string(kCreate) + "/Text"), "Not enough Dust");
  show(epic);
  EXPECT_EQ(textOf("PanelCard/Panel/Create/Price/Text"), "1600");
  tapTwice(kCreate);
  seconds(0.6);
  EXPECT_EQ(pref("Dust"), 400);
  EXPECT_EQ(Utils::getQuantityFromCollection(epic), 1);
  EXPECT_EQ(stored().dust, 400);
  EXPECT_EQ(stored().collection, counts({{epic, 1}}));
  // The quantity label stays empty for a single copy and shows a number from two copies on.
  EXPECT_EQ(textOf("PanelCard/Panel/Quantity"), "");
  EXPECT_EQ(events().back().name, "Created");
}

TEST_F(CardPanel, EvolvingWithoutTheCopiesOrTheGoldIsRefused) {
  const int rare = familyOf(1);
  struct Case {
    int card, copies, gold;
    std::string text;
  };
  // Level 0 needs 2 copies and level 1 needs 3, so rare + 1 with 2 copies lacks one and with 1
  // copy lacks two. Each case has a single obstacle: plenty of gold where copies are missing,
  // enough copies where the gold falls short, and both in plenty for the card at the top level.
  for (const Case& c : {Case{rare, 1, 5000, "You need 1 more card of the same type to evolve"},
                        Case{rare, 0, 5000, "You need 2 more cards of the same type to evolve"},
                        Case{rare + 1, 2, 5000, "You need 1 more card of the same type to evolve"},
                        Case{rare + 1, 1, 5000, "You need 2 more cards of the same type to evolve"},
                        Case{rare, 2, 999, "Not enough Gold"},
                        Case{rare + 2, 5, 99999, "Max card level reached"}}) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.card));
    start({{c.card, c.copies}}, "", c.gold, 0);
    show(c.card);
    EXPECT_FALSE(interactable(kEvolve));
    EXPECT_EQ(textOf(std::string(kEvolve) + "/Text"), c.text);
    const int before = requests;
    panel().Forge();
    frames(5);
    EXPECT_EQ(requests, before);
    EXPECT_EQ(pref("Gold"), c.gold);
    EXPECT_EQ(Utils::getQuantityFromCollection(c.card), c.copies);
  }
}

// A refill (a new card, or the same one again) starts every confirmation over.
TEST_F(CardPanel, RefillingThePanelResetsTheConfirmations) {
  const int common = familyOf(0);
  // Three copies and 5000 of each currency keep all three buttons enabled, so every first tap
  // below really asks for a confirmation.
  start({{common, 3}}, "", 5000, 5000);
  show(common);
  for (const char* action : {kEvolve, kDestroy, kCreate}) click(action);
  show(common);
  EXPECT_FALSE(panel().confirmedForge || panel().confirmedPit || panel().confirmedCreate);
  EXPECT_EQ(textOf(std::string(kCreate) + "/Text"), "TAP HERE TO CREATE");
  const int before = requests;
  // After the refill this tap counts as the first one again. Had the earlier confirmation
  // survived, it would create a card and send a request.
  click(kCreate);
  frames(5);
  EXPECT_EQ(requests, before);
  EXPECT_EQ(Utils::getQuantityFromCollection(common), 3);
}

// The client's dust is above the server's (a tampered store): the server refuses the save and
// the client takes its recovery path (the login screen, which reloads the profile).
TEST_F(CardPanel, ASaveTheServerRefusesTakesTheRecoveryPath) {
  const int common = familyOf(0);
  start({}, "", 0, 0);
  bool recovered = false;
  // Replaces the recovery action with a flag. It has to be in place before the refused save, which
  // triggers it.
  server::serverSettings().setRecovery([&] { recovered = true; });
  // Only the local dust is raised; the server still has 0. The panel goes by the local value and
  // offers the creation, so the refusal can come only from the server.
  engine::prefs().setInt("Dust", 5000);
  show(common);
  tapTwice(kCreate);
  EXPECT_TRUE(recovered);
  // The refused creation must not count as an edit, and the server's dust and collection stay as
  // they were.
  EXPECT_FALSE(panel().isThereAnyEdit);
  EXPECT_EQ(stored().dust, 0);
  EXPECT_EQ(stored().collection, counts({}));
}

}  // namespace
}  // namespace quorlin::testing
