/*
 * Drives single components of the match screen and checks what they leave on their nodes: active
 * flags, sprites, texts, colours and scales. The timer, coin and card view tests mostly use
 * BoardFixture, an idling match screen where no turn starts by itself, so changes come from the
 * test's own calls and from virtual time. Steps that take time, such as a growing card copy,
 * therefore need an explicit advance before their result can be read. The draft deck and help page
 * tests need just the catalogue and the layout services of MatchFixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "client/match/card_drag.h"
#include "client/match/card_script.h"
#include "client/match/coin_script.h"
#include "client/match/cpu_draft_deck.h"
#include "client/match/hand_script.h"
#include "client/match/timer_script.h"
#include "client/match/tutorial_script.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::BoardFixture;
using testing::makeCard;
using testing::MatchFixture;

TEST(TurnTimer, CountsWholeSecondsAndReportsItsEnd) {
  BoardFixture f;
  TimerScript& timer = *f.game->timerTurn;
  auto shown = [&] { return timer.node().getComponent<engine::ui::Text>()->text; };
  f.app.advance(0.7);  // a start inside a second counts from that whole second
  timer.StartTimer(10);
  EXPECT_EQ(shown(), "10");
  // Started at about 0.7 and now at about 4.2, four whole seconds have gone: 10 - 4 = 6. Counted
  // from 0.7 itself it would be three.
  f.app.advance(3.5);
  EXPECT_EQ(shown(), "6");
  timer.PauseTimer();
  // The pause lasts longer than the 6 seconds left, so a timer that kept running would have
  // expired here.
  f.app.advance(20);
  EXPECT_EQ(timer.pausedSeconds, 6);
  timer.ResumeTimer();
  EXPECT_EQ(timer.StopTimerInt(), 6);
  timer.StartOrResumeTimer(45);  // already started: resumes the kept 6
  EXPECT_EQ(shown(), "6");
  // With nothing else to wake for, virtual time still stops at the expiry.
  const double start = f.app.time();
  f.app.jumpToNextWake();
  while (timer.timerActive) f.app.jumpToNextWake();
  // The 6 kept seconds plus a tenth of slack. A larger figure would mean that a jump passed over
  // the expiry.
  EXPECT_LE(f.app.time() - start, 6.1);
  EXPECT_EQ(shown(), "0");
}

TEST(CoinToss, StopsOnTheAskedFaceEvenAcrossALongFrame) {
  for (bool front : {true, false}) {
    BoardFixture f;
    CoinScript& coin = *f.game->coin;
    f.game->CoinPanel->setActive(true);
    coin.StartSpin();
    f.app.advance(1.0);
    coin.StopOn(front);
    f.app.step(2.0);  // one frame that sweeps far past both stop angles
    // The coin gets one more short frame before the checks, so it may need a second update to come
    // to rest.
    f.app.step(0.02);
    EXPECT_FALSE(coin.spinning);
    // Compared exactly: the coin has to snap to 0 or 180 degrees and not rest wherever the long
    // frame carried it.
    EXPECT_EQ(coin.angle, front ? 0.f : 180.f);
    EXPECT_EQ(coin.node().getComponent<engine::ui::Image>()->sprite,
              front ? "coin_front" : "coin_back");
  }
}

// The argument picks the mark: 2 shows the inner Check, 1 shows Black and hides the inner Check,
// and 0 hides the whole overlay and gives dragging back.
TEST(CardView, ShowCheckMarksAndLocksDragging) {
  BoardFixture f;
  CardScript& card = f.put(1, makeCard({1, 1, 1, 1}), true);
  auto* drag = card.node().getComponent<CardDrag>();
  auto shown = [&](const char* path) { return card.node().find(path)->activeSelf(); };
  card.ShowCheck(2);
  EXPECT_TRUE(shown("Front/Check"));
  EXPECT_TRUE(shown("Front/Check/Check"));
  EXPECT_FALSE(drag->enabled());
  card.ShowCheck(1);
  EXPECT_FALSE(shown("Front/Check/Check"));
  EXPECT_TRUE(shown("Front/Check/Black"));
  // A number beyond the known marks still shows the overlay.
  card.ShowCheck(7);
  EXPECT_TRUE(shown("Front/Check"));
  card.ShowCheck(0);
  EXPECT_FALSE(shown("Front/Check"));
  EXPECT_TRUE(drag->enabled());
}

TEST(CardView, FaceShowsRarityFoilSkillsAndLife) {
  BoardFixture f;
  // A foil's id is the id of its base card plus kFoilOffset, so this is the foil of card 3.
  Card foil = *XmlReaderScript::getCardFromID(kFoilOffset + 3);
  const Card base = *XmlReaderScript::getCardFromID(3);
  CardScript& card = f.put(1, foil, true);
  auto sprite = [&](const char* path) {
    return card.node().find(path)->getComponent<engine::ui::Image>()->sprite;
  };
  EXPECT_EQ(sprite("Front/Border"), "border_comm_gold");
  EXPECT_EQ(card.node().find("Front/Top")->color, engine::Color::rgb(255, 225, 0));
  // A level-0 foil plays as the next family member.
  const Card next = *XmlReaderScript::getCardFromID(4);
  EXPECT_EQ(card.card.stats, next.stats);
  EXPECT_EQ(card.node().find("Front/Top/Text")->getComponent<engine::ui::Text>()->text,
            std::to_string(next.stats[0]));
  EXPECT_NE(base.name, "");

  // Skill names are matched without regard to case: "armor" and "Pierce" both reach their fields.
  CardScript& armoured = f.put(2, makeCard({1, 1, 1, 1}, {{"armor", 2}, {"Pierce", 1}}, 3), true);
  EXPECT_EQ(armoured.card.armor, 2);
  EXPECT_EQ(armoured.card.pierce, 1);
  EXPECT_TRUE(armoured.node().find("Front/Armor")->activeSelf());
  EXPECT_FALSE(armoured.node().find("Front/Heal")->activeSelf());
  // The sprite helper is bound to the foil card, so this reads the foil's life picture. The check
  // after it reads the armoured card, which has life 3.
  EXPECT_EQ(sprite("Front/Life"), "dead");
  EXPECT_EQ(armoured.node().find("Front/Life")->getComponent<engine::ui::Image>()->sprite,
            "hearth");
}

TEST(CardView, ATapOpensAReadingCopyAndASecondTapClosesIt) {
  BoardFixture f;
  CardScript& card = f.put(1, makeCard({1, 2, 3, 4}), true);
  card.OnClickCard();
  // The raw pointer is good just until the copy closes; the last check therefore goes back to
  // card.clone, which gives null once the copy is gone.
  engine::Node* copy = card.clone.get();
  ASSERT_NE(copy, nullptr);
  auto& big = *copy->getComponent<CardScript>();
  EXPECT_FALSE(big.isSmall);
  EXPECT_TRUE(copy->find("PanelBig")->activeSelf());
  f.app.advance(0.3);
  EXPECT_TRUE(copy->find("PanelName")->activeSelf());
  EXPECT_GT(copy->rect().scale.x, 1.5f);
  // The second tap goes to the copy, not to the card on the board, and the copy needs some virtual
  // time to close.
  big.OnClickCard();
  f.app.advance(1.1);
  EXPECT_EQ(card.clone.get(), nullptr);
}

TEST(CardView, AReadingCopyOfAHandCardIsSeenFromTheSameSide) {
  struct Case {
    bool cpuHand;
    bool backShown;
  };
  // The opponent's hand shows card backs, and a copy that showed the front would give the card
  // away.
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    BoardFixture f;
    HandScript& hand = c.cpuHand ? *f.game->enemyHandScript : *f.game->playerHandScript;
    CardScript& card = *hand.addCard(makeCard({1, 2, 3, 4}));
    card.OnClickCard();
    engine::Node* copy = card.clone.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->find("Back")->activeSelf(), c.backShown) << c.cpuHand;
    EXPECT_EQ(copy->find("Back")->color, card.node().find("Back")->color);
    EXPECT_EQ(copy->find("Front")->color, card.node().find("Front")->color);
    // It grows by a tenth of the way to three times the card's size every 0.01 s, 10 times.
    const float from = card.node().worldScale().x;
    // The growth is over after 10 x 0.01 = 0.1 s, so 0.3 s is well past it. The gap to three times
    // the size starts at 2 and shrinks to 2 x 0.9^10 = 0.70, which leaves the copy at about 2.30
    // times the card's scale.
    f.app.advance(0.3);
    EXPECT_NEAR(copy->rect().scale.x, from * (3 - 2 * std::pow(0.9f, 10.f)), 0.01f) << from;
  }
}

TEST(CpuDraftDeck, ThreeEpicFiveRareSevenCommonAllDifferent) {
  MatchFixture f;
  // The deck is drawn at random, so one round could pass by luck.
  for (int round = 0; round < 10; ++round) {
    auto ids = engine::text::split(Utils::CreateCPUDraftDeck(), ',');
    ASSERT_EQ(ids.size(), 15u);
    std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), 15u);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      Card c = *XmlReaderScript::getCardFromID(ids[i]);
      // The order counts as well as the numbers: entries 0 to 2 are epic, 3 to 7 rare and 8 to 14
      // common, 3 + 5 + 7 = 15.
      EXPECT_EQ(c.rarity, i < 3 ? kRarityEpic : i < 8 ? kRarityRare : kRarityCommon);
      EXPECT_EQ(c.level, 0);
      EXPECT_FALSE(c.isFoil);
    }
  }
}

TEST(HelpPages, TurnForwardAndBackWithinTheirEnds) {
  MatchFixture f;
  f.layouts.addLayout("Help", nlohmann::json::parse(R"({
    "name": "Canvas", "children": [ { "name": "Help", "active": false,
      "components": [ { "type": "TutorialScript" } ],
      "children": [
        { "name": "Panels", "children": [ { "name": "Panel0" }, { "name": "Panel1" }, { "name": "Panel2" } ] },
        { "name": "ButtonNext", "components": [ { "type": "Image" }, { "type": "Button" } ] },
        { "name": "ButtonPrev", "components": [ { "type": "Image" }, { "type": "Button" } ] } ] } ] })"));
  // The layout has to be registered under this name before the scene manager is asked to load it.
  f.scenes.loadNow("Help");
  engine::Node& help = *f.scenes.find("Canvas/Help");
  // The layout declares the Help node inactive, so this is its first showing.
  help.setActive(true);
  auto& pages = *help.getComponent<TutorialScript>();
  auto button = [&](const char* n) { return help.find(n)->getComponent<engine::ui::Button>(); };
  EXPECT_EQ(pages.page(), 0);
  EXPECT_FALSE(button("ButtonPrev")->interactable);
  // Two clicks go from page 0 to page 2, the last of the three panels, where the next button must
  // switch itself off.
  button("ButtonNext")->click();
  button("ButtonNext")->click();
  EXPECT_EQ(pages.page(), 2);
  EXPECT_FALSE(button("ButtonNext")->interactable);
  EXPECT_TRUE(help.find("Panels/Panel2")->activeSelf());
  EXPECT_FALSE(help.find("Panels/Panel0")->activeSelf());
  pages.PrevTurorial();
  EXPECT_EQ(pages.page(), 1);
  help.setActive(false);
  help.setActive(true);  // shown again: back to the first page
  EXPECT_EQ(pages.page(), 0);
}

}  // namespace
}  // namespace quorlin
