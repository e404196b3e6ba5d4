/*
 * Runs the match screen through turns, drops, draws, scoring, results and setup. Tests of the turn
 * flow open a real training match and move virtual time on until the state they need is reached.
 * Tests of results and zones use the idling board of BoardFixture, place cards by hand and start
 * the one routine under test. Most waits are bounded by runUntil, so a match that stalls fails its
 * check and does not hang. The launchers write process-wide settings, which the fixtures reset
 * before each match.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/match/card_script.h"
#include "client/match/deck.h"
#include "client/match/hand_script.h"
#include "client/match/score_script.h"
#include "client/match/slot_script.h"
#include "client/match/timer_script.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::BoardFixture;
using testing::makeCard;
using testing::MatchFixture;

// Counts by present owner, not by who placed the card, so captures change the result.
int playerCardsOnBoard(GameScript& game) {
  int n = 0;
  for (int p = 1; p <= 9; ++p)
    if (CardScript* c = game.cardOnSlot(p); c && c->isPlayer) ++n;
  return n;
}

// The phase alone is not enough: a placed card may still be resolving, or the match may already be
// over, and a move made then would not be an ordinary turn.
bool awaitingLocalMove(GameScript& game) {
  return game.turnPhase == 1 && game.isLocalTurn() && !game.resolving && !game.isGameOver;
}

// The local side plays its first hand card on the first free slot at each turn.
void playFirstFree(GameScript& game) {
  // The hook keeps a reference to the game, so it must not outlive the match screen.
  game.onLocalTurnStarted = [&game] {
    auto cards = game.playerHandScript->cards();
    for (int p = 1; p <= 9 && !cards.empty(); ++p)
      if (!game.cardOnSlot(p)) {
        // One card per turn: the return leaves both loops' data behind as soon as the placement
        // has changed the hand and the board. With an empty hand or a full board nothing is
        // placed.
        game.placeHandCard(*cards.front(), p);
        return;
      }
  };
}

TEST(MatchFlow, TrainingMatchPlaysToTheResultScreen) {
  MatchFixture f;
  GameScript& game = f.openTraining(0);
  playFirstFree(game);
  // The result panel is the last thing to appear, so waiting for it covers the whole match, within
  // the default 600 virtual seconds.
  ASSERT_TRUE(f.runUntil([&] { return game.GameOverPanelSP->activeSelf(); }));
  EXPECT_GE(game.iWin, 0);
  EXPECT_TRUE(game.isGameOver);
  // The first draw gave two cards each; every turn one more while the piles last.
  EXPECT_LT(game.myCardsLeft, 15);
}

TEST(MatchFlow, TimerPlacesARandomCardAndRefusesTheLateDrop) {
  MatchFixture f;
  GameScript& game = f.openTraining(0);
  ASSERT_TRUE(f.runUntil([&] { return awaitingLocalMove(game); }));
  const int before = playerCardsOnBoard(game);
  const auto handBefore = game.playerHandScript->cards().size();
  // The player holds a card over an empty slot while the turn runs out.
  int empty = 1;
  while (game.cardOnSlot(empty)) ++empty;
  auto& events = engine::ui::events();
  engine::Node& card = game.playerHandScript->cards().front()->node();
  // Press, a short move upwards, then a move onto the slot. The release is held back until the
  // turn has run out.
  events.pointerDown(card.worldPosition());
  events.pointerMove(card.worldPosition() + engine::Vec2{0, 60});
  events.pointerMove(game.slot(empty)->worldPosition());
  ASSERT_TRUE(game.timerTurn->timerActive);
  // Half a second more than the 45 s of a normal turn.
  f.app.advance(45.5);
  EXPECT_TRUE(game.isTimerEnded);
  events.pointerUp(game.slot(empty)->worldPosition());
  f.runUntil([&] { return !game.resolving; }, 5);
  // Exactly one card more: the one the timer placed. Had the late drop been accepted too, it would
  // be two, and the hand would be two short.
  EXPECT_EQ(playerCardsOnBoard(game), before + 1);
  EXPECT_EQ(game.playerHandScript->cards().size(), handBefore - 1);
  // The deck has 15 cards; the timer's card leaves 14, less those the player had on the board
  // before this turn.
  EXPECT_EQ(game.myCardsLeft, 14 - static_cast<int>(before));
}

TEST(MatchFlow, DropsOnTakenOrDisabledSlotsGoBackToTheHand) {
  MatchFixture f;
  GameScript& game = f.openTraining(0);
  // Slot 1 must still be free, because the test fills it with an enemy card itself.
  ASSERT_TRUE(f.runUntil([&] { return awaitingLocalMove(game) && game.cardOnSlot(1) == nullptr; }));
  auto& events = engine::ui::events();
  auto hand = [&] { return game.playerHandScript->cards(); };
  const auto handSize = hand().size();
  // Taken: put an enemy card on slot 1 first.
  engine::Node& taken = engine::instantiate("CardPrefab", *game.slot(1));
  taken.getComponent<CardScript>()->setCardEnemy(makeCard({1, 1, 1, 1}));
  // The result of drag tells that the gesture was carried out, not that the slot took the card;
  // the hand size and the slot's children show the refusal.
  EXPECT_TRUE(events.drag(hand().front()->node(), *game.slot(1)));
  EXPECT_EQ(hand().size(), handSize);
  EXPECT_EQ(game.slot(1)->childCount(), 1u);
  // Disabled (as in the tutorial).
  int free = 2;
  while (game.cardOnSlot(free)) ++free;
  game.slotScript(free)->setEnabled(false);
  EXPECT_TRUE(events.drag(hand().front()->node(), *game.slot(free)));
  EXPECT_EQ(hand().size(), handSize);
  EXPECT_EQ(game.cardOnSlot(free), nullptr);
  // An empty, enabled slot takes it and the match plays it.
  game.slotScript(free)->setEnabled(true);
  CardScript* played = hand().front();
  EXPECT_TRUE(events.drag(played->node(), *game.slot(free)));
  // The same view moves from the hand to the slot, so the pointers are equal and no copy is made.
  EXPECT_EQ(game.cardOnSlot(free), played);
  EXPECT_EQ(played->position, free);
  EXPECT_TRUE(game.resolving);
  EXPECT_EQ(game.slot(free)->color, kPlayerColor);
}

TEST(MatchFlow, PlayerWithAnEmptyPileDrawsNothing) {
  MatchFixture f;
  GameScript& game = f.openTraining(0);
  // Stops in the opponent's turn, so that the pile is emptied before the player's next draw.
  ASSERT_TRUE(f.runUntil([&] { return game.turnPhase == 1 && !game.isLocalTurn(); }));
  game.p_deck->deck.deck.clear();
  const auto hand = game.playerHandScript->cards().size();
  ASSERT_TRUE(f.runUntil([&] { return awaitingLocalMove(game); }));
  EXPECT_EQ(game.playerHandScript->cards().size(), hand);
}

// Arena mode by itself does not shorten the turn: with the short-turn type it lasts 10 s, and with
// type 1 it stays at 45.
TEST(MatchFlow, TurnLengthIsShortOnlyInTheShortTurnArena) {
  BoardFixture f;
  EXPECT_EQ(f.game->turnSeconds(), 45);
  f.game->gameMode = kModeArena;
  GameModeScript::arenaType = kArenaTypeShortTurns;
  EXPECT_EQ(f.game->turnSeconds(), 10);
  GameModeScript::arenaType = 1;
  EXPECT_EQ(f.game->turnSeconds(), 45);
}

TEST(DrawPile, DrawsByIdAndSkipsPiecesThatNameNoCard) {
  MatchFixture f;
  Deck pile = loadDeck("0,abc,3,900000,3,");
  // Splitting at the commas gives six pieces, with "abc", an id outside the catalogue and the
  // empty piece after the last comma still among them. Bad pieces are thus skipped on drawing, not
  // on loading.
  ASSERT_EQ(pile.size(), 6u);
  EXPECT_EQ(pile.drawCard(3)->id, 3);  // the last 3
  EXPECT_EQ(pile.size(), 5u);
  EXPECT_FALSE(pile.drawCard(42).has_value());  // none: the first entry goes
  EXPECT_EQ(pile.size(), 4u);
  // After the two draws "abc", 3, 900000 and the empty piece remain. The 3 is the one card they
  // name, and the loop ends when a draw finds none.
  std::vector<std::int32_t> drawn;
  while (auto card = pile.drawCard()) drawn.push_back(card->id);
  EXPECT_EQ(drawn, (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(pile.empty());
  EXPECT_TRUE(loadDeck("").empty());
}

TEST(ScoreBar, FillsPlayerCellsFirstAndEnemyCellsLast) {
  BoardFixture f;
  // Nine cells: 3 for the player, 2 for the enemy, and 9 - 3 - 2 = 4 stay white between them.
  f.game->scoreBar->UpdateScoreBar(3, 2);
  std::vector<std::string> sprites;
  for (auto& cell : f.game->scoreBar->node().children())
    sprites.push_back(cell->getComponent<engine::ui::Image>()->sprite);
  const std::string b = f.game->scoreBar->blueImage, w = f.game->scoreBar->whiteImage,
                    r = f.game->scoreBar->redImage;
  EXPECT_EQ(sprites, (std::vector<std::string>{b, b, b, w, w, w, w, r, r}));
  // A cell that turned red plays its burst (child 0).
  EXPECT_TRUE(f.game->scoreBar->node().child(8)->child(0)->activeSelf());
}

// One finished board: how many cards either side owns, and the result and banner that must follow.
// iWin is 0 for a victory, 1 for a defeat and 2 for a draw.
struct ResultCase {
  int mode;
  int player, enemy;
  int iWin;
  const char* banner;
};

// The leading :: is needed: inside this namespace a plain testing would find quorlin::testing, the
// namespace of the fixtures.
class MatchEnd : public ::testing::TestWithParam<ResultCase> {};

TEST_P(MatchEnd, CountsDecideAndTheResultScreenFollows) {
  const ResultCase c = GetParam();
  BoardFixture f;
  // BoardFixture opens the screen as an online match. The screen has its own flag by now, so the
  // setting and the flag are both switched to offline.
  GameModeScript::isMultiplayer = false;
  f.game->isMultiplayer = false;
  f.game->gameMode = c.mode;
  // Slots fill from 1 upwards, the player's cards first, so the two counts together may not exceed
  // 9.
  int slot = 1;
  for (int i = 0; i < c.player; ++i) f.put(slot++, makeCard({1, 1, 1, 1}), true);
  for (int i = 0; i < c.enemy; ++i) f.put(slot++, makeCard({1, 1, 1, 1}), false);
  // Cards put down by hand go through no resolution, so the points are counted here before the end
  // routine decides by them.
  f.game->countPoints();
  f.game->startRoutine(f.game->GameOverCoroutine());
  f.app.advance(4.5);  // decision after 1 s, screen 2 s later, a draw's buttons 1 s after
  EXPECT_EQ(f.game->iWin, c.iWin);
  engine::Node* panel = f.game->GameOverPanelSP;
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_EQ(panel->find("CenterPanel/Banner/Text")->getComponent<engine::ui::Text>()->text,
            c.banner);
  auto button = [&](const char* name) { return panel->find(std::string("CenterPanel/") + name); };
  EXPECT_TRUE(button("ButtonBackToLobby")->getComponent<engine::ui::Button>()->interactable);
  // The tutorial shows its own closing panel even after a 2 to 6 defeat, and offers no retry.
  if (c.mode == kModeTutorial) {
    EXPECT_FALSE(button("ButtonRetry")->activeSelf());
    EXPECT_TRUE(button("Tutorial_win")->activeSelf());
    EXPECT_FALSE(button("Lost")->activeSelf());
  } else if (c.iWin == 0) {
    EXPECT_TRUE(button("Won")->activeSelf());
    EXPECT_EQ(f.prefs.getInt("trainingWon"), 1);
  } else {
    // Draws come here as well: they share the Lost panel, and just the banner tells them apart.
    EXPECT_TRUE(button("Lost")->activeSelf());
    EXPECT_TRUE(button("ButtonRetry")->getComponent<engine::ui::Button>()->interactable);
    EXPECT_EQ(f.prefs.getInt("trainingWon"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Results, MatchEnd,
                         ::testing::Values(ResultCase{kModeTraining, 5, 4, 0, "VICTORY"},
                                           ResultCase{kModeTraining, 4, 5, 1, "DEFEAT"},
                                           ResultCase{kModeTraining, 3, 3, 2, "DRAW"},
                                           ResultCase{kModeTutorial, 2, 6, 1, "DEFEAT"}));

TEST(MatchEnd, BothHandsEmptyEndTheMatchWithTheCardsLeft) {
  BoardFixture f;
  GameModeScript::isMultiplayer = false;
  f.game->isMultiplayer = false;
  f.put(1, makeCard({1, 1, 1, 1}), true);
  f.put(3, makeCard({1, 1, 1, 1}), true);
  for (int p : {7, 8, 9}) f.put(p, makeCard({1, 1, 1, 1}), false);
  // The new card lies beside the enemy card on 8 but cannot take it, 0 against 1. The player then
  // holds 1, 3 and 5, the enemy 7, 8 and 9.
  f.play(5, makeCard({0, 0, 0, 0}), true);  // hands are empty: 3 to 3 with slots still free
  EXPECT_TRUE(f.game->isGameOver);
  // Past the decision, which falls after 1 s, but before the result screen.
  f.app.advance(1.5);
  EXPECT_EQ(f.game->iWin, 2);
}

TEST(MatchSetup, TutorialZonesAreFixedOthersAreFourDistinctSlots) {
  BoardFixture f;
  f.game->gameMode = kModeTutorial;
  f.game->SetRoomZones();
  EXPECT_EQ(
      (std::array{f.game->waterZone, f.game->waterZone1, f.game->fireZone, f.game->fireZone1}),
      (std::array{1, 6, 2, 9}));
  // The marker has to move with its zone: fireZone1 is 9 here, so FireSlot1 lies over slot 9.
  EXPECT_EQ(f.game->marker("FireSlot1")->worldPosition(), f.game->slot(9)->worldPosition());
  f.game->gameMode = kModeTraining;
  for (int i = 0; i < 20; ++i) {
    f.game->SetRoomZones();
    // A set drops duplicates, so four entries prove four different slots; being sorted, its first
    // and last entries bound them all to 1 to 9.
    std::set<int> zones{f.game->waterZone, f.game->waterZone1, f.game->fireZone, f.game->fireZone1};
    EXPECT_EQ(zones.size(), 4u);
    EXPECT_GE(*zones.begin(), 1);
    EXPECT_LE(*zones.rbegin(), 9);
  }
}

TEST(MatchSetup, ThePlayerStartsAboutHalfTheTrainingMatches) {
  int playerStarts = 0;
  for (int seed = 0; seed < 40; ++seed) {
    MatchFixture f;
    // The reseed has to come before the match opens, since the starting player is drawn during the
    // opening. Fixed seeds also make the count the same on each run.
    f.app.random().reseed(seed);
    GameScript& game = f.openTraining(1);
    if (game.startingplayer == 0) ++playerStarts;
  }
  EXPECT_GT(playerStarts, 10);
  EXPECT_LT(playerStarts, 30);
}

TEST(MatchSetup, LaunchersFillTheMatchSettings) {
  StartTraining(0);
  EXPECT_EQ(GameModeScript::cpuDeck, "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6");
  EXPECT_EQ(GameModeScript::gameMode, kModeTraining);
  EXPECT_FALSE(GameModeScript::isMultiplayer);
  EXPECT_EQ(GameModeScript::cpuName, "ENEMY");
  // The deck from the first call must survive this one, which is why the same string is expected
  // twice.
  StartTraining(9);  // unknown difficulty: training with the previous deck
  EXPECT_EQ(GameModeScript::cpuDeck, "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6");
  StartTraining(-1);
  EXPECT_EQ(GameModeScript::gameMode, kModeTutorial);
  EXPECT_EQ(GameModeScript::cpuDeck, kTutorialDeck);
  // These settings belong to the process, so they are cleared for whatever test runs next.
  GameModeScript::reset();
}

TEST(MatchSetup, TrainingScreenShowsNamesRankAndBackground) {
  MatchFixture f;
  f.prefs.setString("Name", "ana");
  f.prefs.setInt("Elo", 990);
  GameScript& game = f.openTraining(2);
  EXPECT_EQ(game.MyNameText->text, "ANA");
  EXPECT_EQ(game.EnemyNameText->text, "ENEMY");
  EXPECT_EQ(game.MyRank->text, "5");
  EXPECT_EQ(game.MyBadge->sprite, "star_blue");
  // Searching backwards from position 0 can match just at the start, so this tests the prefix and
  // leaves the choice of background open.
  EXPECT_EQ(game.background->getComponent<engine::ui::Image>()->sprite.rfind("game_bg_", 0), 0u);
  EXPECT_TRUE(game.CoinPanel->activeSelf());
  // Long enough for the coin toss to finish and its panel to close.
  f.app.advance(6.5);
  EXPECT_FALSE(game.CoinPanel->activeSelf());
  EXPECT_EQ(game.c_deck->deck.d_Name, kTrainingDecks[2]);
}

}  // namespace
}  // namespace quorlin
