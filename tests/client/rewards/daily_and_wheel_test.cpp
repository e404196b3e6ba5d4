// The daily prize and the wheel against the real game server in-process: each prize of the
// cycle paid, saved and marked, the wrap after fourteen, a second press that pays nothing,
// the wheel's zones drawn at their bounds and paid by rank, each spin ending on its label,
// the message below three wins, one payment per granted opening, and a refused save that
// goes back to "Login" instead of spinning.
#include "client/lobby/lobby_script.h"
#include "client/online/rating_utils.h"
#include "client/rewards/reward_rules.h"
#include "client/rewards/wheel_script.h"
#include "tests/client/rewards/rewards_fixture.h"

namespace quorlin::testing {
namespace {

using DailyPrize = RewardsMeetServer;
using Wheel = RewardsMeetServer;

const std::string kBoxes = "PanelDaily/Panel/PanelPrizes/Price";

TEST_F(DailyPrize, TheCurrentBoxPaysOnceIsSavedAndMarked) {
  change([](gameserver::Profile& p) { p.dailyIndex = 1; });
  openLobby();
  ASSERT_TRUE(LobbyScript::isDailyAviable);
  click("ButtonDaily");
  frames(2);
  EXPECT_TRUE(shown(kBoxes + "0/Check"));
  EXPECT_FALSE(shown(kBoxes + "1/Check"));
  EXPECT_TRUE(interactable(kBoxes + "1"));
  EXPECT_FALSE(interactable(kBoxes + "2"));
  EXPECT_EQ(spriteOf(kBoxes + "1/Back"), "daily_box");
  EXPECT_EQ(textOf(kBoxes + "1/Amount"), "100");
  click(kBoxes + "1");
  // A second press before the save has answered finds the prize taken.
  lobby().GetDailyPrice();
  settle();
  EXPECT_EQ(pref("Gold"), 1100);
  EXPECT_EQ(stored().gold, 1100);
  EXPECT_EQ(stored().dailyIndex, 2);
  EXPECT_EQ(LobbyScript::nDaily, 2);
  EXPECT_TRUE(shown(kBoxes + "1/Check"));
  EXPECT_FALSE(interactable(kBoxes + "1"));
  EXPECT_EQ(spriteOf(kBoxes + "1/Back"), "daily_box_off");
  EXPECT_TRUE(shown("PanelDaily/Panel/Effect"));
  const engine::LocalNotification* reminder = notification(1);
  ASSERT_NE(reminder, nullptr);
  EXPECT_EQ(reminder->text, "Daily prize aviable!");
  EXPECT_EQ(reminder->dueAt, wallClock + 24 * 3600);
}

TEST_F(DailyPrize, NothingIsPaidWhileThePrizeIsNotDue) {
  change([](gameserver::Profile& p) { p.lastDaily = rewardsServerNow() - 3600; });
  openLobby();
  ASSERT_FALSE(LobbyScript::isDailyAviable);
  const int requests = this->requests;
  lobby().GetDailyPrice();
  settle();
  EXPECT_EQ(pref("Gold"), 1000);
  EXPECT_EQ(this->requests, requests);
  click("ButtonDaily");
  frames(2);
  EXPECT_FALSE(interactable(kBoxes + "0"));
  EXPECT_EQ(spriteOf(kBoxes + "0/Back"), "daily_box_off");
}

TEST_F(DailyPrize, FourteenPaysGemsAndSendsZeroAndTheBoxesStartOver) {
  change([](gameserver::Profile& p) { p.dailyIndex = 14; });
  openLobby();
  click("ButtonDaily");
  frames(2);
  for (int box = 0; box < 14; ++box) EXPECT_TRUE(shown(kBoxes + std::to_string(box) + "/Check"));
  click(kBoxes + "14");
  settle();
  EXPECT_EQ(stored().gem, 100);
  EXPECT_EQ(stored().dailyIndex, 0);
  EXPECT_EQ(LobbyScript::nDaily, 0);
  // The next opening draws the new round: no box checked.
  click("PanelDaily/Panel/ButtonClose");
  click("ButtonDaily");
  frames(2);
  for (int box = 0; box < 15; ++box) EXPECT_FALSE(shown(kBoxes + std::to_string(box) + "/Check"));
}

TEST_F(DailyPrize, CardPrizesReachTheCollectionAndShowTogetherOrAlone) {
  const struct {
    std::int32_t index;
    const char* panel;
    int cards;
  } cases[] = {{0, "PanelCommon", 1}, {5, "PanelCommon3", 3}, {10, "PanelRare", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    change([&](gameserver::Profile& p) {
      p.dailyIndex = c.index;
      p.lastDaily = rewardsServerNow() - 25 * 3600;
    });
    const int before = copies(stored().collection) + copies(stored().collectionFoil);
    openLobby();
    click("ButtonDaily");
    frames(2);
    click(kBoxes + std::to_string(c.index));
    settle();
    frames(5);
    EXPECT_EQ(stored().dailyIndex, c.index + 1);
    EXPECT_EQ(copies(stored().collection) + copies(stored().collectionFoil), before + c.cards);
    EXPECT_TRUE(shown(std::string("PanelNewCard/") + c.panel));
    click(std::string("PanelNewCard/") + c.panel + "/ButtonClose");
  }
}

// --- Wheel -------------------------------------------------------------------------------

TEST_F(Wheel, BelowThreeWinsTheButtonSaysHowManyAreMissing) {
  change([](gameserver::Profile& p) { p.wheelWins = 2; });
  openLobby();
  ASSERT_TRUE(interactable("ButtonWheel"));
  click("ButtonWheel");
  frames(2);
  EXPECT_EQ(textOf("PopupText/Text"), "You have to win 1 more battles to get your chest!");
  EXPECT_FALSE(shown("panelWheel"));
  EXPECT_EQ(pref("WheelWins"), 2);
}

TEST_F(Wheel, EachZoneAtItsBoundsIsPaidSavedAndSpunOntoItsLabel) {
  const struct {
    std::int32_t n;
    std::string_view zone;
    int gold, gems;
  } cases[] = {{20, "Gold0", 150, 0}, {21, "Gold1", 200, 0}, {45, "Gold2", 250, 0},
               {46, "Gold3", 350, 0}, {50, "Gold3", 350, 0}, {51, "Gem0", 0, 15},
               {95, "Gem2", 0, 30},   {96, "Gem3", 0, 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    change([](gameserver::Profile& p) {
      p.wheelWins = 3;
      p.gold = 1000, p.gem = 0;
      p.lastWheel = rewardsServerNow() - 9 * 3600;
    });
    openLobby();
    auto* wheel = find("panelWheel")->getComponent<WheelScript>();
    wheel->draw = [&c](std::int32_t low, std::int32_t high) {
      EXPECT_EQ(low, 1);
      EXPECT_EQ(high, 101);
      return c.n;
    };
    click("ButtonWheel");
    settle();
    EXPECT_EQ(wheel->randomPrize, c.zone);
    EXPECT_EQ(pref("WheelWins"), 0);
    EXPECT_EQ(pref("Gold"), 1000 + c.gold);
    EXPECT_EQ(pref("Gem"), c.gems);
    EXPECT_EQ(stored().gold, 1000 + c.gold);
    EXPECT_EQ(stored().gem, c.gems);
    EXPECT_EQ(stored().wheelWins, 0);
    EXPECT_FALSE(interactable("panelWheel/ButtonBack"));
    EXPECT_EQ(find("dagger")->rect().rotation, -45);
    app.get<engine::Audio>().clearRequests();
    pass(2 + 7 + 0.2);
    const rewards::WheelZone& zone = rewards::wheelZoneFor(c.n);
    EXPECT_FLOAT_EQ(find("dagger")->rect().rotation, -45 + zone.turn);
    EXPECT_EQ(find("dagger")->getComponent<SpindIndexScript>()->GetLastSliceName(), c.zone);
    pass(0.5);
    EXPECT_TRUE(shown("panelWheel/particleEff"));
    EXPECT_EQ(app.get<engine::Audio>().requests(),
              (std::vector<std::string>{"effect:coin_spin", "effect:reward"}));
    pass(1);
    EXPECT_TRUE(interactable("panelWheel/ButtonBack"));
    const engine::LocalNotification* reminder = notification(2);
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->text, "Gold Chest Available! Start to fight!");
    // Leaving refreshes the lobby, which finds the wheel used.
    click("panelWheel/ButtonBack");
    settle();
    EXPECT_FALSE(shown("panelWheel"));
    EXPECT_FALSE(interactable("ButtonWheel"));
  }
}

TEST_F(Wheel, LabelsFollowTheRankAndAReopeningPaysNothing) {
  int elo = 0;
  while (Utils::GetRankFromElo(elo) < 3) ++elo;
  change([elo](gameserver::Profile& p) {
    p.wheelWins = 3;
    p.elo = elo;
  });
  openLobby();
  auto* wheel = find("panelWheel")->getComponent<WheelScript>();
  wheel->draw = [](std::int32_t, std::int32_t) { return 46; };
  click("ButtonWheel");
  settle();
  const char* labels[] = {"97", "260", "19", "454", "39", "325", "26", "195"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(textOf("prizes/Prize" + std::to_string(k)), labels[k]);
  EXPECT_EQ(stored().gold, 1000 + 454);
  pass(11);
  // The panel shown again, without a press of the wheel button, draws and pays nothing.
  find("panelWheel")->setActive(false);
  find("panelWheel")->setActive(true);
  settle();
  pass(11);
  EXPECT_EQ(pref("Gold"), 1454);
  EXPECT_EQ(stored().gold, 1454);
  EXPECT_TRUE(interactable("panelWheel/ButtonBack"));
}

TEST_F(Wheel, ASaveTheServerRefusesGoesToLoginInsteadOfSpinning) {
  // Three wins on this device, but the server knows the spin is not due.
  change([](gameserver::Profile& p) {
    p.wheelWins = 3;
    p.lastWheel = rewardsServerNow() - 9 * 3600;
  });
  openLobby();
  change([](gameserver::Profile& p) { p.lastWheel = rewardsServerNow(); });
  click("ButtonWheel");
  // The login screen takes over at the refused save's answer (and logs in again).
  bool login = false;
  for (int frame = 0; frame < 20 && !login; ++frame) {
    frames(1);
    login = scene() == "Login";
  }
  EXPECT_TRUE(login);
  EXPECT_EQ(stored().gold, 1000);
}

}  // namespace
}  // namespace quorlin::testing
