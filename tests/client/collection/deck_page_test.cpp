// The deck page as a player uses it: the grid's order, pages and marks, moving cards between
// grid and strip by drag gestures, slots that hold fewer than 15 cards, switching slots, the
// save and its refusal, the statistics, the tutorial and the pictures of the page.
#include <cctype>

#include "client/assets/game_sprites.h"
#include "client/catalogue/collection_strings.h"
#include "client/collection/deck_card_drag.h"
#include "client/collection/deck_stats_script.h"
#include "client/crafting/panel_card_script.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "tests/client/collection/deck_fixture.h"

namespace quorlin::testing {
namespace {

// Ten owned commons (ids 0..27 step 3, card 0 twice), a golden copy of card 3 and card 4
// (Muddy Piglet level 1); the starter deck holds 0..42 step 3.
Profile tenCards() {
  Profile p;
  std::map<int, int> owned;
  for (int id = 0; id <= 27; id += 3) owned[id] = 1;
  owned[0] = 2;
  owned[4] = 1;
  p.collection = counts(owned);
  p.foil = counts({{3, 1}});
  return p;
}

TEST_F(DeckPage, OpensWithTheActiveSlotAndTheFirstPage) {
  openDeck(tenCards());
  EXPECT_EQ(Utils::SCENE, "Deck");
  EXPECT_EQ(textOf("TextCount"), "15/15");
  EXPECT_FALSE(saveEnabled()) << "a freshly loaded deck cannot be saved unchanged";
  EXPECT_EQ(stripIds(), (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42}));
  // Commons by base id, a normal card before its golden copy; 12 entries on two pages.
  EXPECT_EQ(gridIds(), (std::vector<int>{0, 3, 10003, 4, 6, 9, 12, 15, 18}));
  EXPECT_EQ(textOf("TextPage"), "1/2");
  EXPECT_EQ(textOf("Grid/Cell0/Quantity"), "2x");
  EXPECT_EQ(textOf("Grid/Cell1/Quantity"), "");
  EXPECT_FALSE(shown("PanelTutorialDeck"));
}

TEST_F(DeckPage, PagesTurnWithinTheirBounds) {
  openDeck(tenCards());
  auto& deck = editor();
  click("ButtonPrev");
  EXPECT_EQ(deck.currentPage, 0);
  EXPECT_EQ(textOf("TextPage"), "1/2");
  click("ButtonNext");
  EXPECT_EQ(gridIds(), (std::vector<int>{21, 24, 27}));
  EXPECT_EQ(textOf("TextPage"), "2/2");
  click("ButtonNext");
  EXPECT_EQ(deck.currentPage, 1) << "no page after the last";
  // A swipe report turns pages the same way.
  deck.OnCollectionMoved({-1, 0});
  EXPECT_EQ(deck.currentPage, 0);
  deck.OnCollectionMoved({1, 0});
  EXPECT_EQ(deck.currentPage, 1);
}

TEST_F(DeckPage, NothingPassingShowsZeroOfZeroAndThePageComesBack) {
  openDeck(tenCards());
  auto& deck = editor();
  click("ButtonNext");
  deck.AddFilter(true, 2);  // epic: none owned
  EXPECT_EQ(deck.currentPage, 0) << "a filter change goes back to the first page";
  EXPECT_EQ(gridIds(), (std::vector<int>{21, 24, 27}))
      << "the grid changes only with the next rebuild";
  deck.LoadCollectionWithFilters();
  EXPECT_TRUE(gridIds().empty());
  EXPECT_EQ(textOf("TextPage"), "0/0");
  EXPECT_EQ(deck.currentPage, -1);
  click("ButtonNext");
  click("ButtonPrev");
  EXPECT_EQ(deck.currentPage, -1) << "both page buttons do nothing";
  EXPECT_EQ(textOf("TextPage"), "0/0");
  deck.AddFilter(false, 2);
  deck.currentPage = -1;
  deck.LoadCollectionWithFilters();
  EXPECT_EQ(deck.currentPage, 0);
  EXPECT_EQ(textOf("TextPage"), "1/2");
}

TEST_F(DeckPage, APageBeyondTheLastIsClamped) {
  openDeck(tenCards());
  auto& deck = editor();
  deck.currentPage = 7;
  deck.LoadCollectionWithFilters();
  EXPECT_EQ(deck.currentPage, 1);
  EXPECT_EQ(textOf("TextPage"), "2/2");
}

TEST_F(DeckPage, FilterTogglesSetFiltersAndShowRebuilds) {
  openDeck(tenCards());
  click("ButtonFilters");
  EXPECT_TRUE(shown("PanelFilters"));
  find("Filter14")->getComponent<engine::ui::Toggle>()->onPointerClick({});
  EXPECT_TRUE(editor().filters[14]);
  click("ButtonApply");
  EXPECT_FALSE(shown("PanelFilters"));
  EXPECT_EQ(gridIds(), (std::vector<int>{10003})) << "golden cards only";
  click("ButtonFilters");
  click("ButtonClear");
  EXPECT_FALSE(editor().filters[14]);
  EXPECT_FALSE(find("Filter14")->getComponent<engine::ui::Toggle>()->isOn());
  EXPECT_EQ(gridIds().size(), 9u);
}

TEST_F(DeckPage, MarksShowWhatTheDeckHolds) {
  openDeck(tenCards());
  struct Case {
    int id;
    bool mark, check, draggable;
  } cases[] = {
      {3, true, true, false},       // in the deck: darkened with a check mark
      {10003, true, false, false},  // golden beside its normal card: darkened only
      {4, true, false, false},      // another level of a card in the deck
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int k = cellOf(c.id);
    ASSERT_GE(k, 0);
    engine::Node& view = cell(k).node();
    EXPECT_EQ(view.find("Front/Check")->activeSelf(), c.mark);
    EXPECT_EQ(view.find("Front/Check/Check")->activeSelf(), c.check);
    EXPECT_TRUE(view.find("Front/Check/Black")->activeSelf());
    EXPECT_EQ(view.getComponent<DeckCardDrag>()->enabled(), c.draggable);
  }
  // After card 3 leaves the deck it is plain and can be dragged again.
  drag(slot(1), {0, 300});
  engine::Node& three = cell(cellOf(3)).node();
  EXPECT_FALSE(three.find("Front/Check")->activeSelf());
  EXPECT_TRUE(three.getComponent<DeckCardDrag>()->enabled());
  EXPECT_FALSE(cell(cellOf(10003)).node().find("Front/Check")->activeSelf());
}

TEST_F(DeckPage, GesturesMoveCardsAndTurnPages) {
  openDeck(tenCards());
  auto& deck = editor();
  // A strip card dragged up at least 15 px leaves; the slot goes to the end, hidden.
  drag(slot(1), {3, 60});
  EXPECT_EQ(deck.deckCards, 14);
  EXPECT_EQ(textOf("TextCount"), "14/15");
  EXPECT_EQ(stripIds(), (std::vector<int>{0, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42}));
  EXPECT_FALSE(slot(14).node().activeSelf());
  EXPECT_FALSE(saveEnabled());
  // Less than 15 px, or mostly sideways, scrolls the strip instead.
  drag(slot(0), {0, 12});
  drag(slot(0), {-120, 40});
  EXPECT_EQ(deck.deckCards, 14);
  // A grid card dragged mostly vertically joins the deck (the golden Piglet: its name left).
  addFromGrid(10003);
  EXPECT_EQ(deck.deckCards, 15);
  EXPECT_EQ(slot(14).card.id, 10003);
  EXPECT_TRUE(slot(14).node().activeSelf());
  EXPECT_EQ(textOf("TextCount"), "15/15");
  EXPECT_TRUE(saveEnabled()) << "the add filled the 15th slot";
  // A full strip takes nothing: the card stays in the grid.
  drag(cell(cellOf(4)), {0, -400});  // marked: it cannot even be dragged
  EXPECT_EQ(deck.deckCards, 15);
  // Sideways on a grid card turns the page: left is the next page, right the previous one;
  // a marked card cannot be dragged, and the swipe on it turns the page just the same.
  seconds(0.3);             // the strip has scrolled to its end
  drag(slot(14), {0, 60});  // the golden Piglet out: the Piglets are free again
  ASSERT_TRUE(cell(cellOf(4)).node().getComponent<DeckCardDrag>()->enabled());
  drag(cell(cellOf(4)), {-200, 10});
  EXPECT_EQ(deck.currentPage, 1);
  drag(cell(0), {200, 10});
  EXPECT_EQ(deck.currentPage, 0);
  ASSERT_FALSE(cell(0).node().getComponent<DeckCardDrag>()->enabled());
  drag(cell(0), {-200, 10});
  EXPECT_EQ(deck.currentPage, 1);
}

TEST_F(DeckPage, TheStripScrollsToItsEndAfterAnAdd) {
  openDeck(tenCards());
  auto* strip = editor().strip();
  seconds(0.5);
  EXPECT_FLOAT_EQ(strip->normalizedPosition().x, 0) << "a load shows the strip's start";
  drag(slot(1), {0, 60});
  addFromGrid(3);
  EXPECT_LT(strip->normalizedPosition().x, 1) << "not before 0.2 s";
  seconds(0.25);
  EXPECT_FLOAT_EQ(strip->normalizedPosition().x, 1);
}

TEST_F(DeckPage, ShortSlotsShowWhatTheyHoldAndSaveOnceFull) {
  Profile p = tenCards();
  p.deck1 = "3,x,6,99999";  // two cards and two pieces that are no card
  openDeck(p);
  click("TabDeck1");
  auto& deck = editor();
  EXPECT_EQ(engine::prefs().getInt("activeDeck"), 1);
  EXPECT_EQ(stripIds(), (std::vector<int>{3, 6}));
  EXPECT_EQ(textOf("TextCount"), "2/15");
  for (int i = 2; i < 15; ++i) EXPECT_FALSE(slot(i).node().activeSelf()) << i;
  EXPECT_FALSE(Utils::isDeckValid()) << "the active slot is short";
  // Filling it: every owned card whose name is not in the deck.
  for (int id : {0, 9, 12, 15, 18}) addFromGrid(id);
  click("ButtonNext");
  for (int id : {21, 24, 27}) addFromGrid(id);
  EXPECT_EQ(deck.deckCards, 10);
  EXPECT_FALSE(saveEnabled()) << "fewer than 15 cards can never be saved";
  // An empty slot.
  engine::prefs().setString("Deck1", "");
  deck.LoadDeck(1);
  EXPECT_EQ(textOf("TextCount"), "0/15");
  EXPECT_TRUE(stripIds().empty());
}

// Ranked play takes "Deck" + "activeDeck": that is the slot that must hold 15 cards.
TEST_F(DeckPage, TheActiveSlotIsTheOneRankedPlayChecks) {
  const std::string fourteen = "0,3,6,9,12,15,18,21,24,27,30,33,36,39";
  struct Case {
    int active;
    std::string deck0, deck1;
    bool valid;
  } cases[] = {
      {0, kStarterDeck, "", true},        {1, kStarterDeck, "", false},
      {1, kStarterDeck, fourteen, false}, {1, "", kStarterDeck, true},
      {0, fourteen, kStarterDeck, false},
  };
  for (const Case& c : cases) {
    engine::prefs().setInt("activeDeck", c.active);
    engine::prefs().setString("Deck0", c.deck0);
    engine::prefs().setString("Deck1", c.deck1);
    EXPECT_EQ(Utils::isDeckValid(), c.valid) << c.active << " " << c.deck0 << " / " << c.deck1;
  }
}

TEST_F(DeckPage, SwitchingSlotsDiscardsEdits) {
  Profile p = tenCards();
  p.deck1 = "21,24";
  openDeck(p);
  drag(slot(0), {0, 60});
  EXPECT_EQ(textOf("TextCount"), "14/15");
  click("TabDeck1");
  EXPECT_EQ(stripIds(), (std::vector<int>{21, 24}));
  EXPECT_EQ(find("TabDeck1")->getComponent<engine::ui::Image>()->sprite, "button_yellow");
  EXPECT_EQ(find("TabDeck0")->getComponent<engine::ui::Image>()->sprite, "button_blue");
  click("TabDeck0");
  EXPECT_EQ(textOf("TextCount"), "15/15");
  EXPECT_EQ(stripIds().front(), 0);
  EXPECT_EQ(engine::prefs().getString("Deck0"), kStarterDeck);
}

// Remove card 3, add a rare and an epic... the starter deck has only commons: this collection
// adds a rare (180) and an epic (270) so the saved order shows epic, rare, then the commons
// by level, strip order kept among equals.
Profile withRareAndEpic() {
  Profile p;
  std::map<int, int> owned = starterCopies();
  owned[180] = 1;
  owned[270] = 1;
  owned[4] = 1;
  p.collection = counts(owned);
  return p;
}

TEST_F(DeckPage, SaveSendsTheOrderedDeckAndStoresItOnOk) {
  openDeck(withRareAndEpic());
  drag(slot(1), {0, 60});  // 3 out
  drag(slot(1), {0, 60});  // 6 out
  addFromGrid(4);          // Muddy Piglet level 1
  addFromGrid(180);
  ASSERT_TRUE(saveEnabled());
  net->on(kBase + "check_device.php?id=77", kDeckDevice);
  net->on(kBase + "crypt_key_dev.php?id=77&id_d=" + std::string(kDeckDevice), "k3y");
  net->onPrefix(kBase + "updateGeneric.php", "OK");
  click("buttonSaveDeck");
  frames(10);
  const std::string expected = "180,4,0,9,12,15,18,21,24,27,30,33,36,39,42";
  EXPECT_EQ(editor().deckToSave, expected);
  const auto& texts = net->texts();
  ASSERT_GE(texts.size(), 3u);
  const std::string& save = texts.back();
  EXPECT_EQ(texts[texts.size() - 3], kBase + "check_device.php?id=77");
  EXPECT_EQ(save.rfind(kBase + "updateGeneric.php?id=77&deck0=" + expected + "&id_key=k3y&key=", 0),
            0u)
      << save;
  EXPECT_NE(save.find("&crypt="), std::string::npos);
  EXPECT_EQ(engine::prefs().getString("Deck0"), expected);
  EXPECT_EQ(alert(), (std::pair<std::string, std::string>{"INFORMATION", "DECK SAVED"}));
  EXPECT_FALSE(saveEnabled()) << "the saved slot is loaded again";
  EXPECT_EQ(stripIds().front(), 180);
  EXPECT_FALSE(shown("PanelLoading"));
}

TEST_F(DeckPage, SlotOneSavesAsDeck1) {
  Profile p = withRareAndEpic();
  p.deck1 = "0,3,6,9,12,15,18,21,24,27,30,33,36,39";
  openDeck(p);
  click("TabDeck1");
  addFromGrid(270);
  ASSERT_TRUE(saveEnabled());
  net->on(kBase + "check_device.php?id=77", kDeckDevice);
  net->onPrefix(kBase + "crypt_key_dev.php", "k3y");
  net->onPrefix(kBase + "updateGeneric.php", "OK");
  click("buttonSaveDeck");
  frames(10);
  EXPECT_NE(net->texts().back().find("&deck1=270,0,3,6,9,12,15,18,21,24,27,30,33,36,39&id_key="),
            std::string::npos);
  EXPECT_EQ(engine::prefs().getString("Deck1"), "270,0,3,6,9,12,15,18,21,24,27,30,33,36,39");
  EXPECT_EQ(engine::prefs().getString("Deck0"), kStarterDeck);
}

struct Refusal {
  const char* what;
  std::string device, key, answer;
};

class RefusedSave : public DeckPage, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedSave, StoresNothingAndGoesToLogin) {
  const Refusal& c = GetParam();
  openDeck(withRareAndEpic());
  drag(slot(1), {0, 60});
  addFromGrid(180);
  ASSERT_TRUE(saveEnabled());
  net->on(kBase + "check_device.php?id=77", c.device);
  net->onPrefix(kBase + "crypt_key_dev.php", c.key);
  net->onPrefix(kBase + "updateGeneric.php", c.answer);
  click("buttonSaveDeck");
  frames(10);
  EXPECT_EQ(engine::prefs().getString("Deck0"), kStarterDeck);
  EXPECT_NE(alert().second, "DECK SAVED");
  EXPECT_EQ(scene(), "Login");
}

INSTANTIATE_TEST_SUITE_P(
    DeckPage, RefusedSave,
    ::testing::Values(Refusal{"another device", "zzzzzzzzzzzzzzz", "k3y", "OK"},
                      Refusal{"key refused", kDeckDevice, "-1", "OK"},
                      Refusal{"answer -1", kDeckDevice, "k3y", "-1"},
                      Refusal{"OK and a line end", kDeckDevice, "k3y", "OK\n"}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(DeckPage, StatisticsCountTheStrip) {
  openDeck();
  click("ButtonStats");
  ASSERT_TRUE(shown("PanelStats"));
  auto* stats = find("PanelStats")->getComponent<DeckStatsScript>();
  // The starter deck: 0, 3, ..., 42, the first fifteen families.
  EXPECT_EQ(stats->totCards, 15);
  EXPECT_EQ(stats->topSum, 53);
  EXPECT_EQ(stats->rightSum, 51);
  EXPECT_EQ(stats->botSum, 43);
  EXPECT_EQ(stats->leftSum, 45);
  EXPECT_EQ(stats->totLifeNull, 14);  // all but Candle Moth (life 6)
  struct Row {
    const char* node;
    const char* value;
  } rows[] = {{"Hearth", "14"}, {"Shield", "2"}, {"Sword", "1"}, {"Fire", "1"},  {"Water", "1"},
              {"Grow", "1"},    {"Weak", "1"},   {"Heal", "1"},  {"Curse", "1"}, {"Top", "53"}};
  for (const Row& r : rows)
    EXPECT_EQ(textOf(std::string("PanelStats/Panel/") + r.node + "/Value"), r.value) << r.node;
  click("ButtonCloseStats");
  // With no card in the strip the panel does not stay open.
  engine::prefs().setString("Deck0", "");
  editor().LoadDeck(0);
  click("ButtonStats");
  frames(2);
  EXPECT_FALSE(shown("PanelStats"));
}

TEST_F(DeckPage, TheTutorialShowsUntilClosed) {
  engine::prefs().setInt("TutorialDeck", 0);
  openDeck();
  ASSERT_TRUE(shown("PanelTutorialDeck"));
  click("ButtonCloseTutorial");
  EXPECT_FALSE(shown("PanelTutorialDeck"));
  EXPECT_EQ(engine::prefs().getInt("TutorialDeck"), 1);
  click("ButtonLobby");
  frames(3);
  click("ButtonDeck");
  frames(3);
  EXPECT_FALSE(shown("PanelTutorialDeck"));
}

TEST_F(DeckPage, LeavingWithUnsavedEditsAsksOnceThenDiscardsThem) {
  openDeck(withRareAndEpic());
  drag(slot(1), {0, 60});
  addFromGrid(180);
  ASSERT_TRUE(saveEnabled());
  click("ButtonShop");
  EXPECT_TRUE(shown("panelConfirm"));
  click("panelConfirm/Panel/ButtonConfirm");
  EXPECT_TRUE(shown("ShopScene"));
  click("ButtonLobby");
  EXPECT_FALSE(shown("panelConfirm")) << "nothing unsaved is left behind the deck page";
  EXPECT_TRUE(shown("LobbyScene"));
  click("ButtonDeck");
  frames(3);
  EXPECT_EQ(stripIds().front(), 0);
  EXPECT_EQ(stripIds()[1], 3) << "the edits were discarded";
}

TEST_F(DeckPage, TapsOpenTheCardPanel) {
  openDeck(tenCards());
  ASSERT_TRUE(shown("ButtonPedia"));
  click("ButtonPedia");
  EXPECT_TRUE(shown("PanelPedia")) << "the encyclopedia opens over the deck page";
  find("PanelPedia")->setActive(false);
  for (CardScript* tapped : {&cell(cellOf(10003)), &slot(2)}) {
    SCOPED_TRACE(tapped->card.id);
    tapped->onPointerClick({});
    frames(2);
    ASSERT_TRUE(shown("PanelCard"));
    EXPECT_EQ(PanelCardScript::find()->card.id, tapped->card.id);
    find("PanelCard")->setActive(false);
  }
  // Another page of the lobby no longer takes taps on the deck page's cards.
  click("ButtonLobby");
  frames(3);
  cell(0).onPointerClick({});
  EXPECT_FALSE(shown("PanelCard"));
}

TEST_F(DeckPage, ThePageAsAPlayerSeesIt) {
  assets::provideGameSprites(app);
  openDeck(tenCards());
  seconds(1);
  for (auto [width, height] : {std::pair{540, 960}, std::pair{1000, 600}}) {
    engine::OffscreenRenderer out(width, height);
    out.render(&app.get<engine::SceneManager>());
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    ASSERT_TRUE(out.savePng(std::string(QUORLIN_BINARY_DIR) + "/deck_page_" + size + ".png"));
  }
  click("ButtonFilters");
  seconds(1);
  engine::OffscreenRenderer filters(540, 960);
  filters.render(&app.get<engine::SceneManager>());
  ASSERT_TRUE(filters.savePng(std::string(QUORLIN_BINARY_DIR) + "/deck_filters_540x960.png"));
  click("ButtonApply");
  click("ButtonStats");
  seconds(1);
  engine::OffscreenRenderer stats(540, 960);
  stats.render(&app.get<engine::SceneManager>());
  ASSERT_TRUE(stats.savePng(std::string(QUORLIN_BINARY_DIR) + "/deck_stats_540x960.png"));
}

}  // namespace
}  // namespace quorlin::testing
