// The search for an online opponent: the widening rating window and its strict bounds, the
// creator's wait and the bot fallback, a second player in the last second, cancelling.
#include <gtest/gtest.h>

#include "client/online/rating_utils.h"
#include "engine/ui/button.h"
#include "online_fixture.h"

namespace quorlin {
namespace {

using testing::OnlineClient;
using testing::OnlineWorld;
using testing::Player;

// A room of another player, made straight on the service, as its creator's client would.
struct WaitingRoom {
  std::unique_ptr<engine::RoomClient> client;
  WaitingRoom(OnlineWorld& world, std::int32_t rating, std::int32_t mode) {
    client = std::make_unique<engine::RoomClient>(world.rooms.transport(),
                                                  engine::RoomClientOptions{}, world.net);
    client->connect("test", "44");
    world.runUntil([&] { return client->isConnected(); }, 2);
    client->joinLobby("gameLobby", engine::LobbyType::sql);
    world.runUntil([&] { return client->inLobby(); }, 2);
    engine::RoomOptions options{.maxPlayers = 2, .playerTtlMs = 20000};
    options.properties = {{"C0", std::int64_t{rating}}, {"C1", std::int64_t{mode}}};
    options.lobbyProperties = {"C0", "C1"};
    client->createRoom("other", options);
    world.runUntil([&] { return client->inRoom(); }, 2);
  }
};

TEST(OnlineSearch, TheWindowWidensWithStrictBoundsAndNeverCrossesModes) {
  struct Case {
    std::int32_t mine, theirs, mode;
    std::int32_t attempt;  // the attempt that joins; 0: none does, the player creates
  };
  const Case cases[] = {
      {1500, 1549, 0, 1}, {1500, 1451, 0, 1}, {1500, 1550, 0, 2}, {1500, 1450, 0, 2},
      {1500, 1599, 0, 2}, {1500, 1401, 0, 2}, {1500, 1600, 0, 3}, {1500, 1001, 0, 3},
      {1500, 1999, 0, 3}, {1500, 1000, 0, 0}, {1500, 2000, 0, 0}, {2500, 1501, 0, 4},
      {2500, 3499, 0, 4}, {2500, 1500, 0, 0}, {1500, 1500, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mine << " meets " << c.theirs << " mode " << c.mode);
    OnlineWorld world;
    WaitingRoom other(world, c.theirs, c.mode);
    OnlineClient& me = world.add({7, "Me", c.mine});
    me.open();
    ASSERT_TRUE(world.runUntil([&] { return me.game()->inRoom(); }, 10));
    GameScript& g = *me.game();
    if (c.attempt == 0) {
      EXPECT_EQ(g.whoAmI, 0);
      EXPECT_EQ(g.roomName.rfind("7-", 0), 0u) << g.roomName;
      EXPECT_EQ(g.searchTentative, c.mine > 2000 ? 5 : 4);
    } else {
      EXPECT_EQ(g.whoAmI, 1);
      EXPECT_EQ(g.roomName, "other");
      EXPECT_EQ(g.searchTentative, c.attempt);
    }
  }
}

// The bot enemy's record and the answers that let a bot match begin.
void answerBotMatch(OnlineClient& c) {
  c.http->onPrefix("http://game.test/quorlin_php/findEnemy.php",
                   "77/BOTTY/1400/" + std::string(testing::kDeck));
  c.http->onPrefix("http://game.test/quorlin_php/crypt_key", "4711");
  c.http->onPrefix("http://game.test/quorlin_php/updateGeneric.php", "OK");
}

bool sent(OnlineClient& c, std::string_view part) {
  for (const std::string& t : c.http->texts())
    if (t.find(part) != std::string::npos) return true;
  return false;
}

TEST(OnlineSearch, NobodyComesAndTheBotPlaysSevenToElevenSecondsAfterTheRoomOpened) {
  for (std::uint64_t seed = 0; seed < 6; ++seed) {
    OnlineWorld world;
    OnlineClient& me = world.add({7, "Me", 1500});
    answerBotMatch(me);
    me.app().random() = engine::Random(seed);
    me.open();
    world.run(0.05);
    const std::int32_t wait = me.game()->TIME_CREATION_ROOM;
    ASSERT_TRUE(world.runUntil([&] { return me.game()->inRoom(); }, 10));
    const double opened = world.time();
    ASSERT_TRUE(world.runUntil([&] { return sent(me, "findEnemy.php"); }, 20));
    const double waited = world.time() - opened;
    EXPECT_NEAR(waited, wait + 1, 0.2);
    EXPECT_GE(waited, 6.9);
    EXPECT_LE(waited, 11.2);
    EXPECT_TRUE(sent(me, "findEnemy.php?id=7&elo=1500"));

    ASSERT_TRUE(world.runUntil([&] { return me.game()->matchStarted; }, 20));
    GameScript& g = *me.game();
    EXPECT_TRUE(g.searchBot);
    EXPECT_FALSE(g.isMultiplayer);
    EXPECT_EQ(g.enemyID, 77);
    EXPECT_EQ(g.enemyName, "BOTTY");
    // The provisional defeat: the rating a defeat by the bot would leave.
    const std::int32_t lost = Utils::GetEloAfterLose(1400, 1500, kModeRanked);
    EXPECT_TRUE(sent(me, "&elo=" + std::to_string(lost) + "&id_enemy=77"));
    EXPECT_EQ(me.prefs().getInt("Elo"), 1500);  // not charged locally
    auto* cancel = g.canvas->findDeep("ButtonCancelQueue")->getComponent<engine::ui::Button>();
    EXPECT_FALSE(cancel->interactable);
  }
}

TEST(OnlineSearch, ABotEnemyAnsweredErrorSendsThePlayerToLogin) {
  OnlineWorld world;
  OnlineClient& me = world.add({7, "Me", 1500});
  me.http->onPrefix("http://game.test/quorlin_php/findEnemy.php", "ERROR");
  me.open();
  world.run(15);
  EXPECT_EQ(me.recovered, 1);
  EXPECT_FALSE(sent(me, "updateGeneric.php"));
}

// Another player's client, straight on the service, connected and in the lobby.
struct OtherClient {
  std::unique_ptr<engine::RoomClient> client;
  explicit OtherClient(OnlineWorld& world) {
    client = std::make_unique<engine::RoomClient>(world.rooms.transport(),
                                                  engine::RoomClientOptions{}, world.net);
    client->connect("test", "44");
    world.runUntil([&] { return client->isConnected(); }, 2);
    client->joinLobby("gameLobby", engine::LobbyType::sql);
    world.runUntil([&] { return client->inLobby(); }, 2);
  }
};

TEST(OnlineSearch, ASecondPlayerWhoGetsInAsTheRoomClosesClearsTheBotFlag) {
  OnlineWorld world;
  OtherClient late(world);  // its requests reach the service before the creator's
  OnlineClient& a = world.add({11, "Alice", 1500});
  answerBotMatch(a);
  a.open();
  ASSERT_TRUE(world.runUntil([&] { return a.game()->searchBot; }, 20));
  // The creator has just asked to close its room; this entry was on its way before.
  late.client->joinRoom(a.game()->roomName);
  world.run(1.5);
  EXPECT_FALSE(a.game()->searchBot);
  EXPECT_TRUE(late.client->inRoom());
  EXPECT_FALSE(sent(a, "findEnemy.php"));
  EXPECT_TRUE(a.game()->isMultiplayer);
  // This opponent never says who it is: after five one-second waits the search starts over.
  world.run(6);
  EXPECT_EQ(a.game()->waitForInfosTentative, 0);  // a fresh match screen
  EXPECT_FALSE(a.game()->inRoom());
}

TEST(OnlineSearch, AJoinerWhoseTossNeverComesSearchesAgain) {
  OnlineWorld world;
  WaitingRoom other(world, 1500, kModeRanked);  // a creator that never tosses
  OnlineClient& me = world.add({7, "Me", 1500});
  me.open();
  ASSERT_TRUE(world.runUntil([&] { return me.game()->inRoom(); }, 10));
  EXPECT_EQ(me.game()->whoAmI, 1);
  ASSERT_TRUE(world.runUntil([&] { return !me.game() || !me.game()->inRoom(); }, 30));
  EXPECT_EQ(me.scenes().activeName(), "Game");
}

TEST(OnlineSearch, CancellingTheQueueGoesBackToTheLobby) {
  OnlineWorld world;
  OnlineClient& me = world.add({7, "Me", 1500});
  me.open();
  ASSERT_TRUE(world.runUntil([&] { return me.game()->inRoom(); }, 10));
  me.game()->CancelQueue();
  world.runUntil([&] { return me.scenes().activeName() != "Game"; }, 2, 0.01);
  EXPECT_EQ(me.scenes().activeName(), "Lobby");
}

}  // namespace
}  // namespace quorlin
