// The shop end to end: a real `quorlin --headless --automation` process against a real
// `quorlin-server`. A new player, given gems by the tester's `set-player`, buys a basic
// pack and the deal's common card through the screens; logging in again finds the same
// gold, gems, collection and pack counters, read back from the server.
#include "tests/e2e/lobby_end_to_end.h"

namespace quorlin::testing {
namespace {

using nlohmann::json;

const std::string kShelf = "ShopScene/GameObject/Shelf/Content/";
const std::vector<std::string> kKept = {"Gold",           "Gem",   "Dust",     "Collection",
                                        "CollectionFoil", "CardB", "CardRare", "CardEpic",
                                        "CardFoil"};

class ShopThroughAutomation : public LobbyEndToEnd {
 protected:
  ShopThroughAutomation() : LobbyEndToEnd("shop") {}
  // Buys an item through its button and the confirmation, and closes the revealed card.
  bool buy(Client& c, const std::string& button) {
    return c.click(kShelf + button) && c.click("ShopScene/panelConfirmBuy/Panel/buttonConfirm") &&
           until(c, "ShopScene/panelNewCard") && c.click("ShopScene/panelNewCard/buttonCollect");
  }
};

TEST_F(ShopThroughAutomation, APackAndADealCardAreThereAtTheNextLogin) {
  const int id = registerPlayer("Buyer");
  ASSERT_GT(id, 0);
  ASSERT_EQ(admin({"set-player", std::to_string(id), "--gold", "700", "--gems", "50"}), 0);
  json bought;
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(inLobby(c));
    ASSERT_TRUE(c.click("PanelButtons/ButtonShop"));
    ASSERT_TRUE(until(c, kShelf + "DailyDeal/LoadingPanel", "inactive"));
    EXPECT_EQ(c.ask({{"cmd", "query"}, {"path", "textGold"}})["text"], "700");
    ASSERT_TRUE(buy(c, "Packs/Item0"));
    ASSERT_TRUE(buy(c, "DailyDeal/Slot1/Item6"));
    // The epic pack is out of reach with 50 gems.
    ASSERT_TRUE(c.click(kShelf + "Packs/Item2"));
    EXPECT_FALSE(
        c.ask({{"cmd", "query"}, {"path", "ShopScene/panelConfirmBuy/Panel/buttonConfirm"}})
            .value("interactable", true));
    bought = c.prefs(kKept);
    EXPECT_EQ(c.quit(), 0);
  }
  EXPECT_EQ(bought["Gold"], 200);
  EXPECT_EQ(bought["Gem"], 50);
  EXPECT_EQ(bought["CardB"], 1);
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(inLobby(c));
    const json again = c.prefs(kKept);
    for (const std::string& key : kKept) EXPECT_EQ(again[key], bought[key]) << key;
    EXPECT_EQ(c.quit(), 0);
  }
}

}  // namespace
}  // namespace quorlin::testing
