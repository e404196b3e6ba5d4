// Crafting end to end: a real `quorlin --headless --automation` process against a real
// `quorlin-server`. A new player, given gold and dust by the tester's commands, creates and
// destroys a copy in the card panel of the deck page, evolves a card on the forge page and
// creates one in the encyclopedia, all through the screens; the server's "login.php" record
// then holds every change, and a new login finds the same profile.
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
using quorlin::testing::Client;

const std::string kPanel = "PanelCard/Panel/";
const std::string kForge = "ForgeScene/GameObject/Forge/";
const std::string kDetails = "PanelPedia/Panel/PanelDetails/";

class CraftingThroughAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    dir_ = fs::temp_directory_path() / ("quorlin-e2e-crafting-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    port_ = gameserver::testing::unusedPort();
    server_ = std::make_unique<gameserver::testing::ServerProcess>(
        dir_, port_, quorlin::testing::contentFlags());
    ASSERT_TRUE(server_->waitUntilListening());
  }
  void TearDown() override {
    if (HasFailure()) quorlin::testing::printClientLogs(dir_);
    server_.reset();
    fs::remove_all(dir_);
  }
  // Runs an operator command on the server's data; its exit code.
  int admin(const std::vector<std::string>& command) {
    return quorlin::testing::runAdmin(dir_, command);
  }
  // Answers travel over the real loopback while the client's clock is virtual: each look
  // lets a little engine time pass and waits a little real time, up to 20 s.
  bool until(Client& c, const std::string& path, const std::string& state = "active",
             const std::string& text = "") {
    json command = {{"cmd", "wait-until"}, {"path", path}, {"state", state}, {"timeout", 0.2}};
    if (!text.empty()) command["text"] = text;
    for (int look = 0; look < 400; ++look) {
      if (c.ask(command).value("ok", false)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool settled(Client& c) { return until(c, "Canvas/PanelLoading", "inactive"); }
  bool inLobby(Client& c) {
    if (!until(c, "Menu/LobbyScene") || !settled(c)) return false;
    if (c.ask({{"cmd", "query"}, {"path", "PanelAlert"}}).value("ok", false))
      c.click("PanelAlert/Panel/ButtonOk");  // the mail reminder
    c.ask({{"cmd", "tick"}});
    return true;
  }
  // Two taps on a card panel button, then the save and the effect.
  bool confirmTwice(Client& c, const std::string& button) {
    if (!c.click(kPanel + button) || !c.click(kPanel + button) || !settled(c)) return false;
    c.ask({{"cmd", "run"}, {"seconds", 1}});
    return until(c, "TapBlocker", "inactive");
  }
  // The fields of the server's profile record.
  std::vector<std::string> record(int id) {
    std::string answer =
        quorlin::testing::get(port_, "/quorlin_php/login.php?id=" + std::to_string(id));
    std::vector<std::string> fields;
    std::stringstream in(answer);
    for (std::string f; std::getline(in, f, '/');) fields.push_back(f);
    return fields;
  }
  static int count(const std::string& list, int index) {
    std::stringstream in(list);
    int i = 0;
    for (std::string n; std::getline(in, n, ','); ++i)
      if (i == index) return n.empty() ? 0 : std::stoi(n);
    return 0;
  }

  fs::path dir_;
  unsigned short port_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_;
};

TEST_F(CraftingThroughAutomation, EvolveDestroyAndCreateReachTheServersRecord) {
  int id = 0;
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(c.waitFor("ChoosePanel"));
    c.type("RegisterInput", "Crafter");
    ASSERT_TRUE(c.click("RegisterButton"));
    ASSERT_TRUE(until(c, "GamingBoard"));  // the tutorial; left for later
    id = c.prefs({"Id"})["Id"].get<int>();
    EXPECT_EQ(c.quit(), 0);
  }
  // The starter collection: 2 copies of card 0, 1 of each of 3, 6, ..., 42, all in deck 0.
  ASSERT_EQ(admin({"set-player", std::to_string(id), "--gold", "1000"}), 0);
  ASSERT_EQ(admin({"grant", std::to_string(id), "--dust", "500"}), 0);
  json after;
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(inLobby(c));

    // The card panel of card 3 (the grid's second cell): create a copy (100 dust), then
    // destroy one (25 dust back); its only copy, in the deck, could not be destroyed.
    ASSERT_TRUE(c.click("PanelButtons/ButtonDeck"));
    ASSERT_TRUE(until(c, "Grid/Cell1/Card"));
    ASSERT_TRUE(c.click("PanelTutorialDeck/Panel/ButtonCloseTutorial"));  // the first visit's
    json tapped = c.ask({{"cmd", "click"}, {"path", "Grid/Cell1/Card"}});
    ASSERT_TRUE(tapped.value("ok", false)) << tapped.dump();
    ASSERT_TRUE(until(c, "PanelCard"));
    EXPECT_FALSE(c.ask({{"cmd", "query"}, {"path", kPanel + "Destroy/ButtonDestroy"}})
                     .value("interactable", true));
    ASSERT_TRUE(confirmTwice(c, "Create/ButtonCreate"));
    EXPECT_TRUE(until(c, kPanel + "Quantity", "active", "2x"));
    ASSERT_TRUE(confirmTwice(c, "Destroy/ButtonDestroy"));
    ASSERT_TRUE(c.click(kPanel + "ButtonClose"));

    // The forge: card 0's two copies become one card 1 for 100 gold, in deck 0 too.
    ASSERT_TRUE(c.click("PanelButtons/ButtonForge"));
    ASSERT_TRUE(c.click("ButtonEvolveOption"));
    json dragged = c.ask(
        {{"cmd", "drag"}, {"from", kForge + "List/Viewport/Content/#0"}, {"to", kForge + "Slot"}});
    ASSERT_TRUE(dragged.value("ok", false)) << dragged.dump();
    json forged = c.ask({{"cmd", "click"}, {"path", kForge + "ButtonForge"}});
    ASSERT_TRUE(forged.value("ok", false)) << forged.dump() << dragged.dump();
    ASSERT_TRUE(until(c, kForge + "PanelForged"));
    ASSERT_TRUE(settled(c));

    // The encyclopedia: card 4 (the level-1 version of family 3) for 200 dust.
    ASSERT_TRUE(c.click("PanelButtons/ButtonDeck"));
    ASSERT_TRUE(c.click("ButtonPedia"));
    ASSERT_TRUE(until(c, "PanelPedia/Panel/PanelPediaList/#1"));
    ASSERT_TRUE(c.click("PanelPedia/Panel/PanelPediaList/#1"));
    ASSERT_TRUE(until(c, kDetails + "Versions"));
    ASSERT_TRUE(c.click(kDetails + "Versions/Version1/ButtonCreate"));
    ASSERT_TRUE(c.click(kDetails + "PanelConfirm/Panel/ButtonYes"));
    ASSERT_TRUE(settled(c));

    after = c.prefs({"Gold", "Dust", "Collection", "Deck0", "Evo", "Dest"});
    EXPECT_EQ(c.quit(), 0);
  }
  EXPECT_EQ(after["Gold"], 900);
  EXPECT_EQ(after["Dust"], 225);
  EXPECT_EQ(after["Evo"], 1);
  EXPECT_EQ(after["Dest"], 1);

  const std::vector<std::string> fields = record(id);
  ASSERT_EQ(fields.size(), 45u);
  EXPECT_EQ(fields[6], "900");   // gold
  EXPECT_EQ(fields[44], "225");  // dust
  EXPECT_EQ(fields[17], "1");    // evolutions
  EXPECT_EQ(fields[18], "1");    // destructions
  EXPECT_EQ(fields[3], after["Collection"].get<std::string>());
  EXPECT_EQ(count(fields[3], 0), 0);
  EXPECT_EQ(count(fields[3], 1), 1);
  EXPECT_EQ(count(fields[3], 3), 1);
  EXPECT_EQ(count(fields[3], 4), 1);
  EXPECT_EQ(fields[4].substr(0, 2), "1,") << "the evolved card took card 0's place in deck 0";
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(inLobby(c));
    json again = c.prefs({"Gold", "Dust", "Collection", "Deck0"});
    EXPECT_EQ(again["Collection"], after["Collection"]);
    EXPECT_EQ(again["Deck0"], after["Deck0"]);
    EXPECT_EQ(again["Dust"], 225);
    EXPECT_EQ(c.quit(), 0);
  }
}

}  // namespace
