// The deck page end to end: a real `quorlin --headless --automation` process against a real
// `quorlin-server`. A new player fills the empty second slot with the fifteen starter cards by
// dragging them from the grid into the strip, saves it, and finds it in the server's profile
// record ("login.php", field 24); ranked play would now take that slot.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "automation_client.h"
#include "server_sandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using quorlin::testing::Client;

class DeckThroughAutomation : public quorlin::testing::ServerSandbox {
 protected:
  // Field `n` of the server's profile record of account `id`.
  std::string recordField(int id, std::size_t n) {
    std::string record =
        quorlin::testing::get(port_, "/quorlin_php/login.php?id=" + std::to_string(id));
    std::vector<std::string> fields;
    std::stringstream in(record);
    for (std::string f; std::getline(in, f, '/');) fields.push_back(f);
    return n < fields.size() ? fields[n] : "<no field " + std::to_string(n) + ">";
  }
  json query(Client& c, const std::string& path) {
    return c.ask({{"cmd", "query"}, {"path", path}});
  }
  bool shown(Client& c, const std::string& path) {
    return query(c, path).value("activeInHierarchy", false);
  }
  // Requests go over the real loopback while the client's clock is virtual: looks again in
  // real time, up to 20 s.
  bool eventually(Client& c, const std::function<bool()>& done) {
    for (int look = 0; look < 400; ++look) {
      c.ask({{"cmd", "run"}, {"seconds", 0.1}});
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // A tap as a player gives it; the failure says why a player could not.
  ::testing::AssertionResult tap(Client& c, const std::string& path) {
    json answer = c.ask({{"cmd", "click"}, {"path", path}});
    if (answer.value("ok", false)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << ": " << answer.dump();
  }
  // The deck page's own state (DeckEditScript's description).
  json editor(Client& c) {
    json components = query(c, "DeckS").value("components", json::object());
    return components.value("DeckEditScript", json::object());
  }
};

TEST_F(DeckThroughAutomation, FillAndSaveTheSecondSlot) {
  int id = 0;
  {
    Client c(dir_ / "player", port_);
    ASSERT_TRUE(c.waitFor("ChoosePanel"));
    c.type("RegisterInput", "Decker");
    ASSERT_TRUE(c.click("RegisterButton"));
    ASSERT_TRUE(eventually(c, [&] { return shown(c, "GamingBoard"); }));  // the tutorial
    id = c.prefs({"Id"})["Id"].get<int>();
    EXPECT_EQ(c.quit(), 0);
  }
  Client c(dir_ / "player", port_);
  ASSERT_TRUE(
      eventually(c, [&] { return shown(c, "Menu/LobbyScene") && !shown(c, "PanelLoading"); }));
  c.ask({{"cmd", "run"}, {"seconds", 0.5}});
  // The mail reminder of the first lobby after a login.
  for (int alerts = 0; alerts < 3 && shown(c, "PanelAlert"); ++alerts) {
    EXPECT_TRUE(tap(c, "PanelAlert/Panel/ButtonOk"));
    c.ask({{"cmd", "run"}, {"seconds", 0.5}});
  }
  ASSERT_TRUE(tap(c, "PanelButtons/ButtonDeck"));
  c.ask({{"cmd", "run"}, {"seconds", 0.5}});
  ASSERT_TRUE(shown(c, "DeckS"));
  // The first visit explains the page.
  ASSERT_TRUE(shown(c, "PanelTutorialDeck"));
  ASSERT_TRUE(tap(c, "ButtonCloseTutorial"));
  ASSERT_TRUE(tap(c, "TabDeck1"));
  c.ask({{"cmd", "tick"}});
  EXPECT_EQ(query(c, "TextCount")["text"], "0/15") << "a new account's second slot is empty";
  EXPECT_EQ(query(c, "TextPage")["text"], "1/2") << "15 starter cards, nine a page";

  // Every card of both pages, dragged down into the strip.
  for (int page = 0; page < 2; ++page) {
    for (int k = 0; k < 9; ++k) {
      const std::string cell = "Grid/Cell" + std::to_string(k);
      if (!shown(c, cell)) continue;
      json dragged = c.ask({{"cmd", "drag"}, {"from", cell + "/Card"}, {"to", "DeckScroll"}});
      EXPECT_TRUE(dragged.value("ok", false)) << dragged.dump();
      c.ask({{"cmd", "run"}, {"seconds", 0.3}});
    }
    if (page == 0) {
      ASSERT_TRUE(tap(c, "ButtonNext"));
    }
  }
  EXPECT_EQ(query(c, "TextCount")["text"], "15/15");
  ASSERT_TRUE(query(c, "buttonSaveDeck").value("interactable", false));
  ASSERT_TRUE(tap(c, "buttonSaveDeck"));
  ASSERT_TRUE(eventually(c, [&] { return shown(c, "PanelAlert"); }));
  EXPECT_EQ(query(c, "PanelAlert/Panel/Text")["text"], "DECK SAVED");
  const std::string deck = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";
  EXPECT_EQ(editor(c).value("deckToSave", ""), deck);
  EXPECT_EQ(c.prefs({"Deck1"})["Deck1"], deck);
  EXPECT_EQ(c.prefs({"activeDeck"})["activeDeck"], 1);
  EXPECT_EQ(recordField(id, 24), deck);
  EXPECT_EQ(recordField(id, 4), deck) << "the first slot is untouched";
  EXPECT_EQ(c.quit(), 0);
}

}  // namespace
