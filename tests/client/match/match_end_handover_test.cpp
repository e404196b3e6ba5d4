// The rating paths of bot and online matches: what the match screen computes before it
// hands over to the online subsystem's routines, and when it reports nothing.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "match_fixture.h"
#include "services/room-service/in_process_rooms.h"

namespace quorlin {
namespace {

using testing::BoardFixture;

// A board whose hand-over routines are replaced by recorders: started collects their names in the
// order of the calls, so a test sees what the match screen would have begun without running it.
struct HandOverFixture : BoardFixture {
  std::vector<std::string> started;
  std::unique_ptr<roomservice::InProcessRooms> rooms;
  // Gives the match screen a room of its own on an in-process room service.
  engine::RoomClient& enterRoom() {
    // Connection, lobby and room are entered in turn, and each state is awaited before the next
    // request, because the service's answers arrive over virtual time.
    rooms = std::make_unique<roomservice::InProcessRooms>();
    game->room = std::make_unique<engine::RoomClient>(rooms->transport());
    engine::RoomClient& r = *game->room;
    r.connect("test", "44");
    runUntil([&] { return r.isConnected(); }, 5);
    r.joinLobby("gameLobby", engine::LobbyType::sql);
    runUntil([&] { return r.inLobby(); }, 5);
    r.createRoom("1-1", {.maxPlayers = 2});
    runUntil([&] { return r.inRoom(); }, 5);
    return r;
  }
  HandOverFixture() {
    for (const char* name : {"EditElo", "EditEloArena", "EditEloDraw", "EditEloArenaDraw",
                             "ShowGameOverScreen", "LeaveRoom"})
      GameScript::setHandOver(name, [this, name](GameScript&) { started.push_back(name); });
  }
  ~HandOverFixture() {
    // The handlers are set through a static function and hold this fixture's address, so they must
    // go before the fixture does.
    GameScript::clearHandOvers();
    game->room.reset();  // before the room service it talks to
  }
};

TEST(MatchEndHandOver, BotVictoryMovesBothRatingsAndReports) {
  HandOverFixture f;
  // Offline with searchBot set is what makes this a match against the bot.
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
  engine::RoomClient& r = f.enterRoom();
  f.game->isMultiplayer = true;
  f.game->gameMode = kModeArena;
  f.game->Victory();
  // A second claim in the same frame, before the room's answer, reports nothing either.
  f.game->Victory();
  // Two calls, one report: the second is held back although the room has not yet confirmed the
  // claim.
  EXPECT_EQ(f.started, (std::vector<std::string>{"EditEloArena"}));
  // Gives the room time to answer. After that the claim can be read as the room property "win",
  // and the third call has to stay silent because of it.
  f.app.advance(0.5);
  ASSERT_NE(r.roomProperty("win"), nullptr);
  EXPECT_EQ(*r.roomProperty("win"), engine::PropertyValue(std::string("1")));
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
  // The names are compared in order, so a lost online match must leave the room before it shows
  // the result. Of the draws, those against the bot go on to a rating routine, by mode, while the
  // online one goes straight to the result screen.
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
      // Online and bot defeats both cost the rating at once: 100 - 15 = 85.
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
  engine::RoomClient& r = f.enterRoom();
  f.game->isMultiplayer = true;
  f.game->restartGame();
  // No virtual time passes after restartGame, so the disconnection must be complete when it
  // returns.
  EXPECT_FALSE(r.isConnected());
  EXPECT_TRUE(f.game->goLobby);
}

}  // namespace
}  // namespace quorlin
