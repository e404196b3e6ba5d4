// The shop end to end: a real `quorlin --headless --automation` process against a real
// `quorlin-server`. A new player, given gems by the tester's `set-player`, buys a basic
// pack and the deal's common card through the screens; logging in again finds the same
// gold, gems, collection and pack counters, read back from the server.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

#include "automation_client.h"
#include "tests/services/game-server/server_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using quorlin::testing::Client;

const std::string kShelf = "ShopScene/GameObject/Shelf/Content/";
const std::vector<std::string> kKept = {"Gold",           "Gem",   "Dust",     "Collection",
                                        "CollectionFoil", "CardB", "CardRare", "CardEpic",
                                        "CardFoil"};

class ShopThroughAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    dir_ = fs::temp_directory_path() / ("quorlin-e2e-shop-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    port_ = gameserver::testing::unusedPort();
    server_ = std::make_unique<gameserver::testing::ServerProcess>(dir_, port_, files());
    ASSERT_TRUE(server_->waitUntilListening());
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }
  std::vector<std::string> files() const {
    const std::string source = QUORLIN_SOURCE_DIR;
    return {"--content", source + "/config/content", "--card-list",
            source + "/assets/CardList.xml"};
  }
  int admin(std::vector<std::string> command) {
    std::vector<std::string> args = {
        "--config",    std::string(QUORLIN_SOURCE_DIR) + "/config/quorlin-server.toml",
        "--data-dir",  (dir_ / "data").string(),
        "--log-level", "error"};
    for (const std::string& f : files()) args.push_back(f);
    args.insert(args.end(), command.begin(), command.end());
    return quorlin::testing::ChildProcess(gameserver::testing::serverBinary(), args).wait();
  }
  // Answers travel over the real loopback while the client's clock is virtual: each look
  // lets a little engine time pass and waits a little real time, up to 20 s.
  bool until(Client& c, const std::string& path, const std::string& state = "active") {
    for (int look = 0; look < 400; ++look) {
      if (c.ask({{"cmd", "wait-until"}, {"path", path}, {"state", state}, {"timeout", 0.2}})
              .value("ok", false))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool inLobby(Client& c) {
    if (!until(c, "Menu/LobbyScene") || !until(c, "Canvas/PanelLoading", "inactive")) return false;
    if (c.ask({{"cmd", "query"}, {"path", "PanelAlert"}}).value("ok", false))
      c.click("PanelAlert/Panel/ButtonOk");  // the mail reminder
    c.ask({{"cmd", "tick"}});
    return true;
  }
  // Buys an item through its button and the confirmation, and closes the revealed card.
  bool buy(Client& c, const std::string& button) {
    return c.click(kShelf + button) && c.click("ShopScene/panelConfirmBuy/Panel/buttonConfirm") &&
           until(c, "ShopScene/panelNewCard") && c.click("ShopScene/panelNewCard/buttonCollect");
  }

  fs::path dir_;
  unsigned short port_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_;
};

TEST_F(ShopThroughAutomation, APackAndADealCardAreThereAtTheNextLogin) {
  int id = 0;
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(c.waitFor("ChoosePanel"));
    c.type("RegisterInput", "Buyer");
    ASSERT_TRUE(c.click("RegisterButton"));
    ASSERT_TRUE(until(c, "GamingBoard"));  // the tutorial; left for later
    id = c.prefs({"Id"})["Id"].get<int>();
    EXPECT_EQ(c.quit(), 0);
  }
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
