// The server reads the campaign's stage list beside the card catalogue: the shipped list
// starts it with the shipped worlds; a list that breaks a rule, cannot be read, or names
// another number of worlds than game.worlds stops the start with the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/game-server/config.h"
#include "services/game-server/server_setup.h"

namespace gameserver {
namespace {

const std::string kSource = QUORLIN_SOURCE_DIR;

struct StageListStart : ::testing::Test {
  StageListStart() {
    dir = std::filesystem::temp_directory_path() /
          ("quorlin-stage-list-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    config.secret = "Q7rL2mXv9KpT4wZs8NbC";
    config.dataDir = (dir / "data").string();
    config.contentDir = kSource + "/config/content";
    config.cardList = kSource + "/assets/CardList.xml";
    config.stageList = kSource + "/assets/StageList.txt";
  }
  ~StageListStart() override { std::filesystem::remove_all(dir); }
  // The shipped list with its first `lines` lines, and `extra` after them.
  std::string shippedList(int lines, const std::string& extra = "") {
    std::ifstream in(kSource + "/assets/StageList.txt");
    std::string text, line;
    for (int i = 0; i < lines && std::getline(in, line); ++i) text += line + "\n";
    return text + extra;
  }
  std::string write(const std::string& text) {
    std::ofstream(dir / "StageList.txt", std::ios::binary) << text;
    return (dir / "StageList.txt").string();
  }
  std::string start() {
    std::string error;
    auto server = makeServer(config, &error);
    return server ? "started" : error;
  }
  std::filesystem::path dir;
  ServerConfig config;
};

TEST_F(StageListStart, TheShippedListStartsTheShippedWorlds) { EXPECT_EQ(start(), "started"); }

TEST_F(StageListStart, AListThatDisagreesOrBreaksARuleStopsTheStart) {
  struct Case {
    std::string list;  // "" reads a file that is not there
    int worlds;
    const char* reason;
  } cases[] = {
      {shippedList(45), 10, "game.worlds is 10 but the stage list"},
      {shippedList(50), 9, "holds 10 worlds"},
      {shippedList(49), 10, "49 lines, not a positive multiple of 5"},
      {shippedList(4, "1;5;0,3;c;30\n"), 1, "a deck of 2 cards, not 15"},
      {"", 10, "cannot read the stage list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    config.stageList = c.list.empty() ? (dir / "missing.txt").string() : write(c.list);
    config.worlds = c.worlds;
    EXPECT_NE(start().find(c.reason), std::string::npos) << start();
  }
  config.stageList = write(shippedList(45));
  config.worlds = 9;
  EXPECT_EQ(start(), "started");
}

}  // namespace
}  // namespace gameserver
