// The campaign end to end: a real `quorlin --headless --automation` process against a real
// `quorlin-server` that reads the shipped stage list. A new player (past the tutorial) opens
// the campaign page, plays stage 1 of world 1 until a victory (retrying after a defeat), is
// paid its prize, and the server's records hold the prize and the won stage; back on the
// page stage 2 is playable. With the rating raised on the server (an operator's command),
// world 2's key shows and unlocks it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "lobby_end_to_end.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using quorlin::testing::Client;
using quorlin::testing::eventually;
using quorlin::testing::interactable;
using quorlin::testing::playToResult;
using quorlin::testing::refreshed;
using quorlin::testing::shown;
using quorlin::testing::text;

const std::string kSource = QUORLIN_SOURCE_DIR;

// Until `condition` holds, letting a little engine and real time pass at each look, up to 20 s.
template <class Pred>
bool eventuallyTrue(Client& c, Pred condition) {
  for (int look = 0; look < 400; ++look) {
    c.ask({{"cmd", "run"}, {"seconds", 0.1}});
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::stringstream in(text);
  for (std::string piece; std::getline(in, piece, separator);) pieces.push_back(piece);
  return pieces;
}

// The first stage of the shipped list: its prize kind and value.
std::pair<std::string, int> firstStagePrize() {
  std::ifstream in(kSource + "/assets/StageList.txt");
  std::string line;
  std::getline(in, line);
  auto fields = split(line, ';');
  return {fields.at(3), std::stoi(fields.at(4))};
}

class CampaignThroughAutomation : public quorlin::testing::LobbyEndToEnd {
 protected:
  CampaignThroughAutomation() : LobbyEndToEnd("campaign") {}
  std::vector<std::string> record(int id) {
    return split(quorlin::testing::get(port_, "/quorlin_php/login.php?id=" + std::to_string(id)),
                 '/');
  }
  std::string worlds(int id) {
    return quorlin::testing::get(port_, "/quorlin_php/worldV3.php?id=" + std::to_string(id));
  }
  // From the lobby (its panels out of the way) to the campaign page with the list loaded.
  bool openCampaign(Client& c) {
    if (!refreshed(c)) return false;
    // The lobby's own notices (the mail reminder, the help panel) come within a moment.
    for (int frame = 0; frame < 30; ++frame) {
      for (const char* panel : {"PanelAlert/Panel/ButtonOk", "PanelTutorial"})
        if (shown(c, panel)) c.click(panel);
      c.ask({{"cmd", "tick"}});
    }
    if (!shown(c, "Menu/CampaignScene")) {
      json clicked = c.ask({{"cmd", "click"}, {"path", "PanelButtons/ButtonCampaign"}});
      if (!clicked.value("ok", false)) {
        ADD_FAILURE() << clicked.dump();
        return false;
      }
    }
    return eventuallyTrue(c, [&] { return !shown(c, "CampaignScene/GameObject/panelLoading"); });
  }
};

TEST_F(CampaignThroughAutomation, ANewPlayerWinsTheFirstStageAndUnlocksTheSecondWorld) {
  const int id = registerPlayer("Wanderer");
  ASSERT_GT(id, 0);
  Client c(dir_ / "player", port_);
  ASSERT_TRUE(inLobby(c));
  const int goldBefore = std::stoi(record(id).at(6)), gemsBefore = std::stoi(record(id).at(5));

  ASSERT_TRUE(openCampaign(c));
  EXPECT_EQ(text(c, "campaignName"), "Hearthvale Farms");
  EXPECT_EQ(worlds(id).substr(0, 16), "1/1/0/0/0/0/0;2/");
  ASSERT_TRUE(c.click("Carousel/Content/World1"));
  ASSERT_TRUE(interactable(c, "PanelStage/Panel/Stage1"));
  EXPECT_FALSE(interactable(c, "PanelStage/Panel/Stage2"));
  ASSERT_TRUE(c.click("PanelStage/Panel/Stage1"));
  ASSERT_TRUE(eventually(c, "GamingBoard"));

  // Defeats and draws offer the retry, which plays the same stage again.
  bool won = false;
  for (int attempt = 0; attempt < 30 && !won; ++attempt) {
    ASSERT_TRUE(playToResult(c));
    c.ask({{"cmd", "run"}, {"seconds", 1.5}});
    won = shown(c, "GameOverPanelSP/CenterPanel/Prize");
    if (!won) {
      ASSERT_TRUE(c.click("GameOverPanelSP/CenterPanel/ButtonRetry"));
      ASSERT_TRUE(eventuallyTrue(c, [&] { return !shown(c, "GameOverPanelSP"); }));
    }
  }
  ASSERT_TRUE(won);
  // The back button waits for both saves.
  ASSERT_TRUE(eventuallyTrue(
      c, [&] { return interactable(c, "GameOverPanelSP/CenterPanel/ButtonBackToLobby"); }));
  const auto [kind, value] = firstStagePrize();
  const auto stored = record(id);
  if (kind == "g") {
    EXPECT_EQ(std::stoi(stored.at(5)), gemsBefore + value);
    EXPECT_EQ(text(c, "GameOverPanelSP/CenterPanel/Prize/Gem/PrizeText"), std::to_string(value));
  } else {
    EXPECT_EQ(std::stoi(stored.at(6)), goldBefore + value);
    EXPECT_EQ(text(c, "GameOverPanelSP/CenterPanel/Prize/Gold/PrizeText"), std::to_string(value));
  }
  EXPECT_EQ(worlds(id).substr(0, 14), "1/1/1/0/0/0/0;");

  // Back in the lobby the campaign page opens on the world just played: stage 2 is next.
  ASSERT_TRUE(c.click("GameOverPanelSP/CenterPanel/ButtonBackToLobby"));
  ASSERT_TRUE(eventually(c, "Menu/CampaignScene"));
  ASSERT_TRUE(eventually(c, "PanelStage"));
  EXPECT_FALSE(interactable(c, "PanelStage/Panel/Stage1"));
  EXPECT_TRUE(shown(c, "PanelStage/Panel/Stage1/Back/Check"));
  EXPECT_TRUE(interactable(c, "PanelStage/Panel/Stage2"));
  ASSERT_TRUE(c.click("PanelStage/Panel/ButtonCloseStages"));

  // Rank 0 keeps world 2 closed; with the rating raised on the server its key shows.
  ASSERT_TRUE(c.click("Carousel/ButtonNext"));
  EXPECT_TRUE(shown(c, "requirementPanel/Closed"));
  EXPECT_FALSE(shown(c, "requirementPanel/Closed/ButtonKey"));
  EXPECT_EQ(c.quit(), 0);
  ASSERT_EQ(admin({"set-rating", std::to_string(id), "120"}), 0);
  // The serving process sees another process's write once its cached profile is 1 s old.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));

  Client again(dir_ / "player", port_);
  ASSERT_TRUE(inLobby(again));
  ASSERT_TRUE(openCampaign(again));
  ASSERT_TRUE(again.click("Carousel/ButtonNext"));
  ASSERT_TRUE(shown(again, "requirementPanel/Closed/ButtonKey"));
  ASSERT_TRUE(again.click("requirementPanel/Closed/ButtonKey"));
  again.ask({{"cmd", "run"}, {"seconds", 2.5}});
  ASSERT_TRUE(
      eventuallyTrue(again, [&] { return interactable(again, "Carousel/Content/World2"); }));
  ASSERT_TRUE(eventuallyTrue(
      again, [&] { return worlds(id).find(";2/1/0/0/0/0/0;") != std::string::npos; }));
  EXPECT_TRUE(shown(again, "requirementPanel/Open"));
  ASSERT_TRUE(again.click("Carousel/Content/World2"));
  EXPECT_TRUE(interactable(again, "PanelStage/Panel/Stage1"));
  EXPECT_EQ(again.quit(), 0);
}

}  // namespace
