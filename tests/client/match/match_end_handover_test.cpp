// The rating paths of bot and online matches: what the match screen computes before it
// hands over to the online subsystem's routines, and when it reports nothing.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::BoardFixture;

struct FakeRoom : RoomLink {
  std::map<std::string, std::string, std::less<>> properties;
  bool isConnected = true;
  bool disconnected = false;
  bool connected() const override { return isConnected; }
  int playerCount() const override { return 2; }
  std::string roomProperty(std::string_view name) const override {
    auto it = properties.find(name);
    return it == properties.end() ? "" : it->second;
  }
  void setRoomProperty(std::string_view name, std::string_view value) override {
    properties[std::string(name)] = std::string(value);
  }
  void disconnect() override { disconnected = true; }
  void sendPlayedCardInfos(std::int32_t, std::int32_t, bool, std::int32_t, std::int32_t) override {}
};

struct HandOverFixture : BoardFixture {
  std::vector<std::string> started;
  HandOverFixture() {
    for (const char* name : {"EditElo", "EditEloArena", "EditEloDraw", "EditEloArenaDraw",
                             "ShowGameOverScreen", "LeaveRoom"})
      GameScript::setHandOver(name, [this, name](GameScript&) { started.push_back(name); });
  }
  ~HandOverFixture() { GameScript::clearHandOvers(); }
};

TEST(MatchEndHandOver, BotVictoryMovesBothRatingsAndReports) {
  HandOverFixture f;
  f.game->isMultiplayer = false;
  f.game->searchBot = true;
  f.game->gameMode = kModeRanked;
  f.game->myElo = 490;
  f.game->enemyElo = 1200;
  f.game->Victory();
  EXPECT_EQ(f.game->iWin, 0);
  EXPECT_TRUE(f.game->matchEnded);
  EXPECT_EQ(f.game->myOldElo, 490);
  EXPECT_EQ(f.game->myElo, 510);      // rank 4: +20
  EXPECT_EQ(f.game->enemyElo, 1190);  // rank 6: -10
  EXPECT_EQ(f.prefs.getInt("Prodemote"), 1);
  EXPECT_EQ(f.started, (std::vector<std::string>{"EditElo"}));
}

TEST(MatchEndHandOver, OnlineVictoryIsReportedOnlyByTheFirstToClaimTheRoom) {
  HandOverFixture f;
  auto room = std::make_unique<FakeRoom>();
  FakeRoom& r = *room;
  f.game->room = std::move(room);
  f.game->isMultiplayer = true;
  f.game->gameMode = kModeArena;
  f.game->Victory();
  EXPECT_EQ(r.roomProperty("win"), "1");
  EXPECT_EQ(f.started, (std::vector<std::string>{"EditEloArena"}));
  f.game->Victory();
  EXPECT_EQ(f.started.size(), 1u);
}

TEST(MatchEndHandOver, DefeatsAndDrawsByKindOfMatch) {
  struct Case {
    bool online, bot;
    int mode;
    bool lost;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, false, kModeRanked, true, {"LeaveRoom", "ShowGameOverScreen"}},
      {false, true, kModeRanked, true, {"ShowGameOverScreen"}},
      {true, false, kModeRanked, false, {"ShowGameOverScreen"}},
      {false, true, kModeRanked, false, {"EditEloDraw"}},
      {false, true, kModeArena, false, {"EditEloArenaDraw"}},
  };
  for (const Case& c : cases) {
    HandOverFixture f;
    f.game->isMultiplayer = c.online;
    f.game->searchBot = c.bot;
    f.game->gameMode = c.mode;
    f.game->myElo = 100;
    if (c.lost) {
      f.game->Lost();
      EXPECT_EQ(f.game->myElo, 85);  // rank 1: -15
    } else {
      f.game->Draw();
      EXPECT_EQ(f.game->iWin, 2);
    }
    EXPECT_EQ(f.started, c.expected);
    EXPECT_TRUE(f.game->matchEnded);
  }
}

TEST(MatchEndHandOver, LeavingAnOnlineMatchDisconnectsFirst) {
  HandOverFixture f;
  auto room = std::make_unique<FakeRoom>();
  FakeRoom& r = *room;
  f.game->room = std::move(room);
  f.game->isMultiplayer = true;
  f.game->restartGame();
  EXPECT_TRUE(r.disconnected);
  EXPECT_TRUE(f.game->goLobby);
}

}  // namespace
}  // namespace quorlin
