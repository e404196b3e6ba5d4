// A training match and the tutorial played to their result screens by a real
// `quorlin --headless --automation --training D` process, as a player would: dragging cards
// from the hand onto free slots and letting time pass.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "child_process.h"

namespace {

using nlohmann::json;
using quorlin::testing::ChildProcess;

class MatchThroughAutomation : public ::testing::TestWithParam<int> {
 protected:
  void start(int training) {
    dataDir_ =
        std::filesystem::temp_directory_path() /
        ("quorlin-e2e-match-" + std::to_string(::getpid()) + "-" + std::to_string(training + 1));
    client_ = std::make_unique<ChildProcess>(
        QUORLIN_BINARY_DIR "/client/app/quorlin",
        std::vector<std::string>{"--headless", "--automation", "--seed", "5", "--data-dir",
                                 dataDir_.string(), "--log-level", "error", "--training",
                                 std::to_string(training)});
  }
  ~MatchThroughAutomation() override { std::filesystem::remove_all(dataDir_); }

  json ask(const json& command) {
    client_->writeLine(command.dump());
    auto line = client_->readLine();
    if (!line) return json{{"ok", false}, {"error", "no answer"}};
    return json::parse(*line, nullptr, false);
  }
  std::size_t handSize() {
    json hand = ask({{"cmd", "query"}, {"path", "Hand_Player"}});
    return hand.value("children", json::array()).size();
  }
  bool resultShown() {
    return ask({{"cmd", "query"}, {"path", "GameOverPanelSP"}}).value("activeInHierarchy", false);
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<ChildProcess> client_;
};

TEST_P(MatchThroughAutomation, PlaysToTheResultScreen) {
  start(GetParam());
  ASSERT_EQ(ask({{"cmd", "scene"}})["scene"], "Game");
  int placed = 0;
  for (int turn = 0; turn < 200 && !resultShown(); ++turn) {
    ask({{"cmd", "run"}, {"seconds", 1}});
    // The tutorial's explanation panels wait for a tap.
    if (ask({{"cmd", "query"}, {"path", "PanelTutorial"}}).value("activeInHierarchy", false))
      ask({{"cmd", "click"}, {"path", "PanelTutorial"}});
    const std::size_t before = handSize();
    // Try each card on each slot; a refused drop (a taken slot, not our turn, a slot the
    // tutorial does not highlight) sends the card back to the hand.
    for (std::size_t card = before; card-- > 0 && handSize() == before;)
      for (int slot = 1; slot <= 9 && handSize() == before; ++slot)
        ask({{"cmd", "drag"},
             {"from", "Hand_Player/#" + std::to_string(card)},
             {"to", "GamingBoard/" + std::to_string(slot)}});
    if (handSize() < before) ++placed;
  }
  EXPECT_TRUE(resultShown());
  EXPECT_GE(placed, 3);
  // Leaving the result screen goes back to the lobby.
  EXPECT_EQ(
      ask({{"cmd", "click"}, {"path", "GameOverPanelSP/CenterPanel/ButtonBackToLobby"}})["ok"],
      true)
      << ask({{"cmd", "query"}, {"path", "GameOverPanelSP/CenterPanel/ButtonBackToLobby"}});
  ask({{"cmd", "tick"}});
  EXPECT_EQ(ask({{"cmd", "scene"}})["scene"], "Lobby");
  EXPECT_EQ(ask({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(client_->wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(TrainingAndTutorial, MatchThroughAutomation, ::testing::Values(0, 3, -1));

}  // namespace
