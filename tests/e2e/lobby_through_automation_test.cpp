// The lobby end to end: a real `quorlin --headless --automation` process against a real
// `quorlin-server`: a new player registers, plays the tutorial the lobby opens, comes back
// to the lobby locked out of ranked play and the harder trainings, wins a training match
// and finds the lock lifted; a chest the server awards unlocks on the server's clock (moved
// forward by restarting the server with a clock offset) and opens into cards that reach the
// player's collection on the server.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "automation_client.h"
#include "tests/e2e/server_sandbox.h"
#include "tests/services/game-server/server_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace quorlin::testing;  // the steps of a player

class LobbyThroughAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    dir_ = fs::temp_directory_path() / ("quorlin-e2e-lobby-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    port_ = gameserver::testing::unusedPort();
    startServer();
  }
  // (Re)starts the server on the same data and port, its clock moved by `clockOffset` s.
  void startServer(std::int64_t clockOffset = 0) {
    server_.reset();
    std::vector<std::string> extra = quorlin::testing::contentFlags();
    extra.insert(extra.end(), {"--clock-offset", std::to_string(clockOffset)});
    server_ = std::make_unique<gameserver::testing::ServerProcess>(dir_, port_, extra);
    ASSERT_TRUE(server_->waitUntilListening());
  }
  // Runs an operator command on the server's data.
  int admin(const std::vector<std::string>& command) {
    return quorlin::testing::runAdmin(dir_, command);
  }
  // The collection and the foil collection on the server (record fields 3 and 23).
  std::pair<std::string, std::string> collectionOnServer(int id) {
    std::string record =
        quorlin::testing::get(port_, "/quorlin_php/login.php?id=" + std::to_string(id));
    std::vector<std::string> fields;
    std::stringstream in(record);
    for (std::string f; std::getline(in, f, '/');) fields.push_back(f);
    if (fields.size() < 24) return {};
    return {fields[3], fields[23]};
  }
  // Copies in `after` beyond those in `before` (comma-separated counts; missing ones are 0).
  static int copiesAdded(const std::string& after, const std::string& before) {
    auto total = [](const std::string& list) {
      int sum = 0;
      std::stringstream in(list);
      for (std::string n; std::getline(in, n, ',');) sum += n.empty() ? 0 : std::stoi(n);
      return sum;
    };
    return total(after) - total(before);
  }
  void TearDown() override {
    if (HasFailure()) quorlin::testing::printClientLogs(dir_);
    server_.reset();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  unsigned short port_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_;
};

TEST_F(LobbyThroughAutomation, TutorialThenLobbyThenAWonTrainingLiftsTheLock) {
  Client c(dir_ / "player", port_);
  ASSERT_TRUE(c.waitFor("ChoosePanel"));
  c.type("RegisterInput", "Newcomer");
  ASSERT_TRUE(c.click("RegisterButton"));
  // The first lobby visit opens the tutorial match.
  ASSERT_TRUE(eventually(c, "GamingBoard"));
  EXPECT_EQ(c.ask({{"cmd", "scene"}})["scene"], "Game");
  ASSERT_TRUE(playToResult(c));
  ASSERT_TRUE(backToLobby(c));
  EXPECT_EQ(c.ask({{"cmd", "query"}, {"path", "Username"}})["text"], "Newcomer");
  EXPECT_EQ(c.ask({{"cmd", "query"}, {"path", "textGold"}})["text"], "1000");
  EXPECT_FALSE(interactable(c, "ButtonPlay"));
  ASSERT_TRUE(openTraining(c));
  EXPECT_TRUE(interactable(c, "PanelTraining/Panel/Easy"));
  EXPECT_FALSE(interactable(c, "PanelTraining/Panel/Medium"));

  // Easy training until a win. The draws are random and this player only takes the first
  // free slot it can, so it wins about one match in three (12 wins in 33 matches measured;
  // six tries missed now and then). Forty tries, a few seconds at worst, leave a run without
  // a win at about one in fifty million.
  bool won = false;
  for (int attempt = 0; attempt < 40 && !won; ++attempt) {
    ASSERT_TRUE(openTraining(c));
    ASSERT_TRUE(c.click("PanelTraining/Panel/Easy"));
    ASSERT_TRUE(eventually(c, "GamingBoard"));
    ASSERT_TRUE(playToResult(c));
    won = c.prefs({"trainingWon"})["trainingWon"] == 1;
    ASSERT_TRUE(backToLobby(c));
  }
  ASSERT_TRUE(won);
  EXPECT_TRUE(interactable(c, "ButtonPlay"));
  EXPECT_TRUE(interactable(c, "ButtonArena"));
  ASSERT_TRUE(openTraining(c));
  for (const char* level : {"Medium", "Hard", "Impossible"})
    EXPECT_TRUE(interactable(c, std::string("PanelTraining/Panel/") + level)) << level;
  EXPECT_EQ(c.quit(), 0);
}

TEST_F(LobbyThroughAutomation, AnAwardedChestUnlocksOnTheServersClockAndOpensIntoCards) {
  int id = 0;
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(c.waitFor("ChoosePanel"));
    c.type("RegisterInput", "Chester");
    ASSERT_TRUE(c.click("RegisterButton"));
    ASSERT_TRUE(eventually(c, "GamingBoard"));  // the tutorial; left for later
    id = c.prefs({"Id"})["Id"].get<int>();
    EXPECT_EQ(c.quit(), 0);
  }
  ASSERT_EQ(admin({"grant-chest", std::to_string(id)}), 0);
  const auto before = collectionOnServer(id);
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(eventually(c, "Menu/LobbyScene"));
    ASSERT_TRUE(refreshed(c));
    if (shown(c, "PanelAlert")) c.click("PanelAlert/Panel/ButtonOk");  // the mail reminder
    c.ask({{"cmd", "tick"}});
    // The first chest of an account is the big one: 24 hours.
    EXPECT_EQ(text(c, "PanelChests/Chest0/ActiveChest/TextChest"), "START UNLOCKING");
    ASSERT_TRUE(c.click("PanelChests/Chest0/ActiveChest"));
    ASSERT_TRUE(refreshed(c));
    EXPECT_EQ(text(c, "PanelChests/Chest0/ActiveChest/TextChest"), "24H 0M");
    c.ask({{"cmd", "run"}, {"seconds", 120}});
    EXPECT_EQ(text(c, "PanelChests/Chest0/ActiveChest/TextChest"), "23H 58M");
    EXPECT_EQ(c.quit(), 0);
  }
  // A day later on the server's clock the chest is ready.
  startServer(24 * 3600 + 60);
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(eventually(c, "Menu/LobbyScene"));
    ASSERT_TRUE(refreshed(c));
    if (shown(c, "PanelAlert")) c.click("PanelAlert/Panel/ButtonOk");
    c.ask({{"cmd", "tick"}});
    EXPECT_EQ(text(c, "PanelChests/Chest0/ActiveChest/TextChest"), "OPEN CHEST!");
    ASSERT_TRUE(c.click("PanelChests/Chest0/ActiveChest"));
    ASSERT_TRUE(refreshed(c));
    ASSERT_TRUE(eventually(c, "PanelNewCard/PanelEpic"));
    EXPECT_EQ(c.quit(), 0);
  }
  // One more copy of one card (a foil copy goes to the foil collection).
  const auto after = collectionOnServer(id);
  EXPECT_EQ(copiesAdded(after.first, before.first) + copiesAdded(after.second, before.second), 1);
}

}  // namespace
