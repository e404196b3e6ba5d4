// The rewards end to end: a real `quorlin --headless --automation` process against a real
// `quorlin-server`. A new player, prepared by the tester's `set-player` (the mine at 25,
// three wheel wins, one card pack bought), claims the daily prize, digs and collects the
// mine, redeems "Poor" and spins the gold chest wheel through the screens; logging in again
// finds the same gold, gems, collection, counters, mine progress and redeemed flags, read
// back from the server.
#include "tests/e2e/lobby_end_to_end.h"

namespace quorlin::testing {
namespace {

using nlohmann::json;

const std::vector<std::string> kKept = {"Gold",   "Gem",  "Collection", "CollectionFoil",
                                        "Mining", "Pick", "WheelWins",  "CardB",
                                        "ac_5",   "ac_1", "Dust"};

class RewardsThroughAutomation : public LobbyEndToEnd {
 protected:
  RewardsThroughAutomation() : LobbyEndToEnd("rewards") {}
  std::string text(Client& c, const std::string& path) {
    return c.ask({{"cmd", "query"}, {"path", path}}).value("text", std::string("<none>"));
  }
};

TEST_F(RewardsThroughAutomation, EveryRewardIsThereAtTheNextLogin) {
  const int id = registerPlayer("Rewarder");
  ASSERT_GT(id, 0);
  ASSERT_EQ(admin({"set-player", std::to_string(id), "--gold", "1000", "--mining", "25",
                   "--wheel-wins", "3", "--packs", "1"}),
            0);
  json after;
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(inLobby(c));
    const json cardsBefore = c.prefs({"Collection", "CollectionFoil"});

    // The daily prize of day 1: a common card, shown over the panel.
    ASSERT_TRUE(c.click("ButtonDaily"));
    ASSERT_TRUE(c.click("PanelDaily/Panel/PanelPrizes/Price0"));
    ASSERT_TRUE(until(c, "PanelNewCard/PanelCommon"));
    ASSERT_TRUE(c.click("PanelNewCard/PanelCommon/ButtonClose"));
    EXPECT_EQ(c.ask({{"cmd", "query"}, {"path", "PanelDaily/Panel/PanelPrizes/Price0/Check"}})
                  .value("activeInHierarchy", false),
              true);
    ASSERT_TRUE(c.click("PanelDaily/Panel/ButtonClose"));
    EXPECT_NE(c.prefs({"Collection", "CollectionFoil"}), cardsBefore);

    // One dig at 25 (100 gold), then the collection of 10 gems.
    ASSERT_TRUE(c.click("ButtonMine"));
    ASSERT_TRUE(until(c, "TutorialMine"));
    ASSERT_TRUE(c.click("TutorialMine/Panel/ButtonOk"));
    EXPECT_EQ(text(c, "TextDigPrice"), "100");
    ASSERT_TRUE(c.click("ButtonDig"));
    ASSERT_TRUE(untilInteractable(c, "ButtonDig"));
    ASSERT_TRUE(c.click("ButtonCollect"));
    ASSERT_TRUE(untilInteractable(c, "ButtonDig"));
    EXPECT_EQ(text(c, "TextCollectPrize"), "0");
    ASSERT_TRUE(c.click("PanelMine/ButtonClose"));

    // "Poor": one card pack bought, 100 gold.
    ASSERT_TRUE(c.click("ButtonAchiev"));
    ASSERT_TRUE(until(c, "PanelAchiev"));
    ASSERT_TRUE(c.click("PanelAchiev/Panel/List/ScrollV/ac_5/UNM_Button_01_B"));
    ASSERT_TRUE(until(c, "Canvas/PanelLoading", "inactive"));
    ASSERT_TRUE(c.click("PanelAchiev/Panel/ButtonClose"));

    // The wheel: drawn, paid and saved at the opening, then the spin of about 10 s.
    const json before = c.prefs({"Gold", "Gem"});
    ASSERT_TRUE(c.click("ButtonWheel"));
    ASSERT_TRUE(until(c, "panelWheel"));
    ASSERT_TRUE(untilInteractable(c, "panelWheel/ButtonBack"));
    const json won = c.prefs({"Gold", "Gem"});
    EXPECT_GT(won["Gold"].get<int>() + won["Gem"].get<int>(),
              before["Gold"].get<int>() + before["Gem"].get<int>());
    ASSERT_TRUE(c.click("panelWheel/ButtonBack"));
    ASSERT_TRUE(until(c, "Canvas/PanelLoading", "inactive"));
    EXPECT_FALSE(c.ask({{"cmd", "query"}, {"path", "ButtonWheel"}}).value("interactable", true));
    after = c.prefs(kKept);
    EXPECT_EQ(c.quit(), 0);
  }
  EXPECT_EQ(after["Mining"], 0);
  EXPECT_EQ(after["Pick"], 1);
  EXPECT_EQ(after["WheelWins"], 0);
  EXPECT_EQ(after["ac_5"], 1);
  // 1000 - 100 for the dig + 100 for "Poor", and the wheel's gold or gems; 10 gems mined.
  EXPECT_GE(after["Gold"].get<int>(), 1000);
  EXPECT_GE(after["Gem"].get<int>(), 10);
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(inLobby(c));
    const json again = c.prefs(kKept);
    for (const std::string& key : kKept) EXPECT_EQ(again[key], after[key]) << key;
    EXPECT_EQ(text(c, "TimerDaily").find("READY"), std::string::npos);
    EXPECT_EQ(c.quit(), 0);
  }
}

}  // namespace
}  // namespace quorlin::testing
