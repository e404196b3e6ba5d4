// The chest slots against the real game server in-process, with a virtual clock on both
// sides: awards into the first free slot, one unlock at a time, the countdown on the
// server's minutes, early opening for gems, and cards that reach the server's collection.
#include <gtest/gtest.h>

#include "client/catalogue/collection_strings.h"
#include "client/lobby/chest_script.h"
#include "client/lobby/lobby_rules.h"
#include "engine/net/scripted_transport.h"
#include "services/game-server/admin.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {
namespace {

// The server's clock, moved by the tests.
std::int64_t& serverNow() {
  static std::int64_t now = 1'800'000'000;
  return now;
}

// The server (its request limits off), built before the lobby's App so that the App's
// transport can reach it.
class ChestsMeetServer : public InProcessServer, public LobbyFixture {
 protected:
  ChestsMeetServer()
      : InProcessServer(
            "chests", [] { return serverNow(); }, false),
        LobbyFixture(transport()) {
    id = signUp("Chesty");
  }
  gameserver::Profile stored() { return profile(id); }
  void change(const std::function<void(gameserver::Profile&)>& edit) { changeProfile(id, edit); }
  // Both clocks move: the client's routines and the server's chest timers.
  void pass(double secondsOfTime) {
    serverNow() += static_cast<std::int64_t>(secondsOfTime);
    wallClock += static_cast<std::int64_t>(secondsOfTime);
    app.advance(secondsOfTime);
    frames(5);
  }
  ChestScript& slot(int n) {
    return *find("PanelChests/Chest" + std::to_string(n))->getComponent<ChestScript>();
  }
  void award() {
    lobby().GetNewChest();
    frames(10);
  }

  std::int32_t id = 0;
};

TEST_F(ChestsMeetServer, AnAwardFillsTheFirstFreeSlotWithTheKindOfTheCount) {
  change([](gameserver::Profile& p) { p.chestCredits = 4; });
  open();
  for (int expectedKind : {3, 0, 0, 0}) {
    const int slotNumber = Utils::GetFirstFreeChestSlot();
    award();
    EXPECT_EQ(stored().chests[slotNumber].status, 1);
    EXPECT_EQ(stored().chests[slotNumber].type, expectedKind);
    EXPECT_EQ(slot(slotNumber)._typeC, expectedKind);
    EXPECT_TRUE(
        find("PanelChests/Chest" + std::to_string(slotNumber) + "/ActiveChest")->activeSelf());
    EXPECT_EQ(textOf("PanelChests/Chest" + std::to_string(slotNumber) + "/ActiveChest/TextChest"),
              "START UNLOCKING");
  }
  EXPECT_EQ(engine::prefs().getInt("chest_count"), 4);
  // With every slot taken nothing is asked.
  const int before = requests;
  award();
  EXPECT_EQ(requests, before);
  EXPECT_FALSE(shown("PanelLoading"));
}

TEST_F(ChestsMeetServer, AnAwardWithoutAVictoryChangesNothingAndFreesTheScreen) {
  open();
  award();  // the server refuses with "-3": no credit
  EXPECT_EQ(stored().chests[0].status, 0);
  EXPECT_FALSE(shown("PanelLoading"));
}

TEST_F(ChestsMeetServer, OneChestUnlocksAtATimeAndOpensIntoCardsOnTheServer) {
  change([](gameserver::Profile& p) {
    p.chestCredits = 2;
    p.chestCount = 1;  // the next two are plain common chests
  });
  open();
  award();
  award();
  ASSERT_EQ(slot(0)._statusC, 1);
  ASSERT_EQ(slot(1)._statusC, 1);
  slot(0).PressedChest();
  frames(10);
  EXPECT_EQ(stored().chests[0].status, 2);
  EXPECT_EQ(slot(0)._statusC, 2);
  EXPECT_EQ(slot(0)._timeC, 180);
  EXPECT_EQ(textOf("PanelChests/Chest0/ActiveChest/TextChest"), "3H 0M or VIDEO");
  ASSERT_TRUE(notification(3));
  EXPECT_EQ(notification(3)->dueAt, wallClock + 180 * 60);
  // The second slot may not start while the first unlocks.
  const int before = requests;
  slot(1).PressedChest();
  frames(2);
  EXPECT_EQ(requests, before);
  EXPECT_EQ(textOf("PopupText/Text"), "Another chest is already unlocking");
  // The countdown follows the minutes; the refresh after it shows the chest ready.
  pass(60);
  EXPECT_EQ(textOf("PanelChests/Chest0/ActiveChest/TextChest"), "2H 59M or VIDEO");
  for (int minute = 0; minute < 180; ++minute) pass(60);
  pass(3);
  frames(10);
  EXPECT_EQ(slot(0)._timeC, 0);
  EXPECT_EQ(textOf("PanelChests/Chest0/ActiveChest/TextChest"), "OPEN CHEST!");
  EXPECT_EQ(engine::prefs().getInt("chest0_status"), 3);
  // Opening grants one common card, saved to the server with the collection.
  const std::string before_collection = stored().collection;
  slot(0).PressedChest();
  frames(20);
  pass(1);
  EXPECT_EQ(stored().chests[0].status, 0);
  EXPECT_NE(stored().collection, before_collection);
  EXPECT_EQ(stored().collection, engine::prefs().getString("Collection"));
  EXPECT_TRUE(shown("PanelNewCard/PanelCommon"));
  EXPECT_FALSE(shown("PanelLoading"));
  // The opened slot is empty at once, before any refresh.
  EXPECT_TRUE(shown("PanelChests/Chest0/InactiveChest"));
  EXPECT_EQ(engine::prefs().getInt("chest0_status"), 0);
  click("PanelNewCard/PanelCommon/ButtonClose");
  EXPECT_FALSE(shown("PanelNewCard"));
}

TEST_F(ChestsMeetServer, EarlyOpeningCostsAGemPerSixMinutesLeft) {
  change([](gameserver::Profile& p) {
    p.chestCredits = 1;
    p.chestCount = 4;  // a red chest: three commons, eight hours
    p.gem = 80;
  });
  open();
  award();
  slot(0).PressedChest();
  frames(10);
  ASSERT_EQ(slot(0)._timeC, 480);
  slot(0).PressedChest();
  EXPECT_TRUE(shown("PanelChestToOpen"));
  EXPECT_EQ(textOf("PanelChestToOpen/Panel/ButtonPay/ChestPrice"), "80");
  EXPECT_TRUE(interactable("PanelChestToOpen/Panel/ButtonPay"));
  click("PanelChestToOpen/Panel/ButtonPay");
  frames(20);
  pass(1);
  EXPECT_EQ(stored().gem, 0);
  EXPECT_EQ(engine::prefs().getInt("Gem"), 0);
  EXPECT_EQ(stored().chests[0].status, 0);
  EXPECT_TRUE(shown("PanelNewCard/PanelCommon3"));
}

TEST_F(ChestsMeetServer, TooFewGemsLeaveThePayButtonOff) {
  change([](gameserver::Profile& p) {
    p.chestCredits = 1;
    p.chestCount = 1;
    p.gem = 29;
  });
  open();
  award();
  slot(0).PressedChest();
  frames(10);
  slot(0).PressedChest();
  EXPECT_EQ(textOf("PanelChestToOpen/Panel/ButtonPay/ChestPrice"), "30");
  EXPECT_FALSE(interactable("PanelChestToOpen/Panel/ButtonPay"));
}

}  // namespace
}  // namespace quorlin::testing
