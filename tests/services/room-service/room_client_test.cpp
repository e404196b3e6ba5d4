// The client's room connection against the service: two RoomClients and the hub in one
// process in virtual time, and two clients over loopback WebSocket.
#include "engine/net/room_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/net/websocket_room_transport.h"
#include "services/room-service/in_process_rooms.h"
#include "services/room-service/websocket_front.h"

namespace roomservice {
namespace {

using engine::LobbyType;
using engine::RoomClient;
using engine::RoomTarget;
using nlohmann::json;

// Writes every notice as one line, in order.
struct Recorder final : engine::RoomListener {
  std::vector<std::string> notices;
  // Calls stay apart from notices: take() leaves them in place, so a test that wants only later
  // calls must clear this vector itself.
  std::vector<json> calls;  // [from, name, args]
  void onConnectedToMaster() override { notices.push_back("connected"); }
  void onJoinedLobby() override { notices.push_back("lobby"); }
  void onJoinRandomFailed(const std::string& code, const std::string&) override {
    notices.push_back("randomFailed " + code);
  }
  void onCreatedRoom() override { notices.push_back("created"); }
  void onCreateRoomFailed(const std::string& code, const std::string&) override {
    notices.push_back("createFailed " + code);
  }
  void onJoinedRoom() override { notices.push_back("joined"); }
  void onJoinRoomFailed(const std::string& code, const std::string&) override {
    notices.push_back("joinFailed " + code);
  }
  void onLeftRoom() override { notices.push_back("left"); }
  void onPlayerEnteredRoom(int actor, bool rejoined) override {
    notices.push_back("entered " + std::to_string(actor) + (rejoined ? " again" : ""));
  }
  void onPlayerLeftRoom(int actor, bool keepsPlace) override {
    notices.push_back("playerLeft " + std::to_string(actor) + (keepsPlace ? " kept" : ""));
  }
  // One notice per set property, by name only; values and the list of removed names are not
  // recorded.
  void onRoomPropertiesChanged(const engine::Properties& set,
                               const std::vector<std::string>&) override {
    for (const auto& [name, value] : set) notices.push_back("property " + name);
  }
  void onCall(int from, const std::string& name, const json& args) override {
    calls.push_back({from, name, args});
  }
  void onRoomError(const std::string& request, const std::string& code,
                   const std::string&) override {
    notices.push_back("error " + request + " " + code);
  }
  void onTransportError(const std::string& text) override {
    notices.push_back("transport " + text);
  }
  void onDisconnected(const std::string& cause) override {
    notices.push_back("disconnected " + cause);
  }
  // Hands over the notices and leaves the list empty, so an expectation sees just what arrived
  // since the previous take().
  std::vector<std::string> take() { return std::exchange(notices, {}); }
};

// The rating goes into C0 and the search filters test it: 1500 passes "C0 > 1450 AND C0 < 1550".
// The 20000 ms keep time is what the tests advance against: 13 s stays inside it, 21 s runs past
// it. The std::int64_t is spelled out because property values are a variant that also holds
// strings.
engine::RoomOptions rankedRoom(int rating) {
  engine::RoomOptions o;
  o.maxPlayers = 2;
  o.playerTtlMs = 20000;
  o.properties = {{"C0", std::int64_t{rating}}, {"C1", std::int64_t{0}}};
  o.lobbyProperties = {"C0", "C1"};
  return o;
}

class InProcessClientTest : public ::testing::Test {
 protected:
  struct Player {
    // Not owned: the client holds the transport. This pointer exists so that a test can cut the
    // connection with sever().
    InProcessTransport* transport = nullptr;
    std::unique_ptr<RoomClient> client;
    Recorder heard;
  };
  void SetUp() override {
    for (Player* p : {&a, &b}) {
      auto transport = rooms.transport();
      // The raw pointer must be read before the move on the next line, which leaves the local
      // unique_ptr null.
      p->transport = transport.get();
      p->client = std::make_unique<RoomClient>(std::move(transport));
      p->client->setListener(&p->heard);
    }
  }
  // Requests are answered only as frames run, so tests call this between sending something and
  // checking its outcome.
  void frames(int n = 5) {
    for (int i = 0; i < n; ++i) app.runFrame();
  }
  // Connecting and joining the lobby need frames between them. The final take() also empties the
  // record, so the caller starts with no notices. A failed ASSERT here returns from this helper
  // only, not from the test.
  void enterLobby(Player& p, const std::string& version = "44") {
    ASSERT_TRUE(p.client->connect("ws://in-process/", version));
    frames();
    ASSERT_TRUE(p.client->joinLobby("gameLobby", LobbyType::sql));
    frames();
    EXPECT_EQ(p.heard.take(), (std::vector<std::string>{"connected", "lobby"}));
  }
  // A creates "12-34" rated 1500; B finds it with the first search window.
  void meet() {
    // Leaves a as actor 1 and b as actor 2 in room "12-34", both with empty notice lists. The room
    // must exist before b searches, hence the frames after createRoom.
    enterLobby(a);
    enterLobby(b);
    ASSERT_TRUE(a.client->createRoom("12-34", rankedRoom(1500)));
    frames();
    ASSERT_TRUE(b.client->joinRandomRoom(
        {.filter = "C0 > 1450 AND C0 < 1550 AND C1 = 0", .maxPlayers = 2}));
    frames();
    ASSERT_TRUE(b.client->inRoom());
    a.heard.take(), b.heard.take();
  }

  // Members are destroyed in reverse order, so the players and their transports go before the
  // rooms, and the rooms before the app.
  engine::App app{engine::AppOptions{.virtualTime = true, .seed = 1}};
  InProcessRooms rooms;
  Player a, b;
};

TEST_F(InProcessClientTest, TwoPlayersSearchCreateMeetAndExchangeCalls) {
  enterLobby(a);
  enterLobby(b);
  ASSERT_TRUE(
      a.client->joinRandomRoom({.filter = "C0 > 1450 AND C0 < 1550 AND C1 = 0", .maxPlayers = 2}));
  // The state changes as soon as the request is made; the answer comes only with the frames below.
  EXPECT_EQ(a.client->state(), engine::RoomState::joiningRoom);
  frames();
  // No room exists yet, so the search fails, and a failed search puts the client back in the
  // lobby, from where it can create one.
  EXPECT_EQ(a.heard.take(), (std::vector<std::string>{"randomFailed noMatch"}));
  EXPECT_TRUE(a.client->inLobby());
  ASSERT_TRUE(a.client->createRoom("12-34", rankedRoom(1500)));
  frames();
  EXPECT_EQ(a.heard.take(), (std::vector<std::string>{"created", "joined"}));
  EXPECT_EQ(a.client->playerCount(), 1);
  EXPECT_EQ(a.client->localActor(), 1);
  ASSERT_TRUE(
      b.client->joinRandomRoom({.filter = "C0 > 1450 AND C0 < 1550 AND C1 = 0", .maxPlayers = 2}));
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"joined"}));
  EXPECT_EQ(b.client->roomName(), "12-34");
  EXPECT_EQ(b.client->playerCount(), 2);
  // The player already inside hears of the newcomer; b itself got "joined" and no "entered" for
  // its own arrival.
  EXPECT_EQ(a.heard.take(), (std::vector<std::string>{"entered 2"}));
  EXPECT_EQ(a.client->playerCount(), 2);

  ASSERT_TRUE(a.client->setRoomProperties({{"zones", std::string("3,7,1,9")}}));
  ASSERT_TRUE(a.client->setRoomVisible(false));
  // With RoomTarget::all the sender gets its own call back, so b records it with from = 2. The
  // "others" call below reaches b but not its sender a.
  ASSERT_TRUE(b.client->call(RoomTarget::all, "SendIDInfo", {7, "BEE", 1500}));
  frames();
  ASSERT_TRUE(a.client->call(RoomTarget::others, "TossResult", {1}));
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"property zones"}));
  EXPECT_EQ(std::get<std::string>(*b.client->roomProperty("zones")), "3,7,1,9");
  EXPECT_FALSE(a.client->roomVisible());
  EXPECT_EQ(a.heard.calls, (std::vector<json>{{2, "SendIDInfo", {7, "BEE", 1500}}}));
  EXPECT_EQ(b.heard.calls,
            (std::vector<json>{{2, "SendIDInfo", {7, "BEE", 1500}}, {1, "TossResult", {1}}}));
}

TEST_F(InProcessClientTest, ADroppedPlayerReconnectsReentersAndGetsKeptCallsOnceInOrder) {
  meet();
  // The last argument numbers the moves 1, 2 and 3 over the test, which lets the replay be checked
  // for order and repeats.
  a.client->call(RoomTarget::allKept, "SendPlayedCardInfos", {101, 5, false, 0, 1});
  b.client->call(RoomTarget::allKept, "SendPlayedCardInfos", {202, 1, false, 1, 2});
  b.client->call(RoomTarget::othersKept, "EnemyPausedGame", {7});
  frames();
  // Drops the live deliveries, so what b records after rejoining is the replay alone.
  a.heard.calls.clear(), b.heard.calls.clear();

  b.transport->sever();
  frames();
  EXPECT_EQ(b.heard.take(),
            (std::vector<std::string>{"transport SocketException: connection lost",
                                      "disconnected SocketException: connection lost"}));
  EXPECT_EQ(a.heard.take(), (std::vector<std::string>{"playerLeft 2 kept"}));
  // A kept place still counts in playerCount (2), while activePlayerCount leaves out the
  // disconnected player (1).
  EXPECT_EQ(a.client->playerCount(), 2);
  EXPECT_EQ(a.client->activePlayerCount(), 1);
  // Without a connection the call returns false and reports the transport error at once, with no
  // frame in between.
  EXPECT_FALSE(b.client->call(RoomTarget::others, "EnemyResumedGame", {7}));
  EXPECT_EQ(b.heard.take(),
            (std::vector<std::string>{"transport Cannot send to: ws://in-process/"}));
  // Sent while b is away; it must turn up in the replay as move 3.
  a.client->call(RoomTarget::allKept, "SendPlayedCardInfos", {103, 9, false, 0, 3});
  // 13 s is less than the 20 s keep time, so b's place still exists.
  app.advance(13);

  // Reconnecting restores the connection only; lobby and room are entered again by separate
  // requests.
  ASSERT_TRUE(b.client->reconnect());
  frames();
  ASSERT_TRUE(b.client->joinLobby("gameLobby", LobbyType::sql));
  frames();
  ASSERT_TRUE(b.client->rejoinRoom("12-34"));
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"connected", "lobby", "joined"}));
  EXPECT_TRUE(b.client->rejoined());
  EXPECT_EQ(b.client->localActor(), 2);
  // Every kept call but its own "others" one, in sending order, once.
  std::vector<int> moves;
  // A record is [from, name, args], so c[2][4] is the fifth argument, the move number.
  for (const auto& c : b.heard.calls) moves.push_back(c[2][4]);
  EXPECT_EQ(moves, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.heard.take(), (std::vector<std::string>{"entered 2 again"}));
  b.heard.calls.clear();
  // Further frames would show a replay that is delivered a second time.
  frames(20);
  EXPECT_TRUE(b.heard.calls.empty());
}

TEST_F(InProcessClientTest, ARejoinAfterTheKeepTimeFailsAndLeavesAFreshPlayer) {
  meet();
  b.transport->sever();
  // 21 s passes the 20 s keep time, so a hears two departures: first with the place kept, then for
  // good.
  app.advance(21);
  EXPECT_EQ(a.heard.take(), (std::vector<std::string>{"playerLeft 2 kept", "playerLeft 2"}));
  b.heard.take();
  ASSERT_TRUE(b.client->reconnect());
  frames();
  ASSERT_TRUE(b.client->rejoinRoom("12-34"));
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"connected", "joinFailed noPlace"}));
  // b rejoined straight from the connected state without joining a lobby, and the refusal returns
  // it there.
  EXPECT_EQ(b.client->state(), engine::RoomState::connected);
}

TEST_F(InProcessClientTest, HeartbeatsKeepAQuietConnectionAlive) {
  meet();
  app.advance(120);  // four times the service's idle time
  EXPECT_TRUE(a.client->inRoom());
  EXPECT_TRUE(b.client->inRoom());
  // An empty record also rules out that b dropped and came back in the meantime.
  EXPECT_TRUE(a.heard.take().empty());
}

TEST_F(InProcessClientTest, LeavingKeepsThePlaceAndReturnsToTheLobby) {
  meet();
  // True keeps the place, so a gets the same notice as for a lost connection; b's client goes back
  // to the lobby by itself.
  ASSERT_TRUE(b.client->leaveRoom(true));
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"left", "lobby"}));
  EXPECT_TRUE(b.client->inLobby());
  EXPECT_EQ(a.heard.take(), (std::vector<std::string>{"playerLeft 2 kept"}));
  // With this off, leaving ends in the connected state, and the second "left" has no "lobby" after
  // it.
  b.client->setAutoJoinLobby(false);
  ASSERT_TRUE(b.client->rejoinRoom("12-34"));
  frames();
  ASSERT_TRUE(b.client->leaveRoom(false));
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"joined", "left"}));
  EXPECT_EQ(b.client->state(), engine::RoomState::connected);
  b.client->disconnect();
  // Disconnecting notifies the listener immediately, before a frame runs.
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"disconnected client"}));
  frames();
  // Covers everything since a's last take(): the return, then the departure without a kept place.
  // The disconnect adds nothing, as b had already left.
  EXPECT_EQ(a.heard.take(), (std::vector<std::string>{"entered 2 again", "playerLeft 2"}));
}

TEST_F(InProcessClientTest, DifferentVersionsNeverMeet) {
  enterLobby(a, "44");
  enterLobby(b, "43");
  a.client->createRoom("12-34", rankedRoom(1500));
  frames();
  // This filter would match a's room, whose C1 is 0, so only the version keeps them apart.
  b.client->joinRandomRoom({.filter = "C1 = 0"});
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"randomFailed noMatch"}));
}

TEST_F(InProcessClientTest, RefusalsReachTheListenerAndChangeNothing) {
  meet();
  // The first victory claim wins; the second finds "win" set.
  ASSERT_TRUE(b.client->setRoomPropertiesIf({{"win", std::string("1")}}, {{"win", std::nullopt}}));
  frames();
  ASSERT_TRUE(a.client->setRoomPropertiesIf({{"win", std::string("1")}}, {{"win", std::nullopt}}));
  frames();
  EXPECT_EQ(a.heard.take(),
            (std::vector<std::string>{"property win", "error setProperties expectationFailed"}));
  b.client->setAutoJoinLobby(false);
  b.client->leaveRoom(false);
  frames();
  // Refused locally because of the state. The same filter is sent from the lobby below, and the
  // complaint about it then comes as a notice.
  EXPECT_FALSE(b.client->joinRandomRoom({.filter = "C0 >"}));  // not in the lobby
  ASSERT_TRUE(b.client->joinLobby("gameLobby", LobbyType::sql));
  frames();
  b.heard.take();
  ASSERT_TRUE(b.client->joinRandomRoom({.filter = "C0 >"}));
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"randomFailed badFilter"}));
  // The name is still taken because a remains in the room.
  ASSERT_TRUE(b.client->createRoom("12-34", rankedRoom(1500)));
  frames();
  EXPECT_EQ(b.heard.take(), (std::vector<std::string>{"createFailed nameTaken"}));
  EXPECT_TRUE(b.client->inLobby());
}

TEST(LoopbackClients, TwoClientsMeetOverWebSocket) {
  RoomSettings settings;
  // Port 0 lets the system pick a free port; service->port() tells which.
  settings.port = 0;
  std::string error;
  auto service = RoomServiceThread::start(settings, &error);
  ASSERT_TRUE(service) << error;
  engine::App app{engine::AppOptions{.virtualTime = true, .seed = 1}};
  std::string address = "ws://127.0.0.1:" + std::to_string(service->port()) + "/";
  RoomClient a(std::make_unique<engine::WebSocketRoomTransport>());
  RoomClient b(std::make_unique<engine::WebSocketRoomTransport>());
  Recorder heardA, heardB;
  a.setListener(&heardA);
  b.setListener(&heardB);
  // Frames until `done`, at most five real seconds.
  auto until = [&](auto done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // App time is virtual but the service runs on its own thread, so the loop also sleeps a real
      // millisecond to let socket traffic through.
      app.step(0.001);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks once more, so a condition met by the last step before the deadline still counts.
    return done();
  };
  a.connect(address, "44");
  b.connect(address, "44");
  ASSERT_TRUE(until([&] { return a.isConnected() && b.isConnected(); }));
  a.joinLobby("gameLobby", LobbyType::sql);
  b.joinLobby("gameLobby", LobbyType::sql);
  ASSERT_TRUE(until([&] { return a.inLobby() && b.inLobby(); }));
  a.createRoom("5-55", rankedRoom(2500));
  // b may search only once the room exists; otherwise it would get no match.
  ASSERT_TRUE(until([&] { return a.inRoom(); }));
  b.joinRandomRoom({.filter = "C0 > 1500 AND C0 < 3500 AND C1 = 0", .maxPlayers = 2});
  // The two clients learn of the meeting separately, so both views are awaited.
  ASSERT_TRUE(until([&] { return b.inRoom() && a.playerCount() == 2; }));
  b.call(RoomTarget::allKept, "SendPlayedCardInfos", {10042, 5, true, 1, 9});
  ASSERT_TRUE(until([&] { return !heardA.calls.empty(); }));
  EXPECT_EQ(heardA.calls[0], json({2, "SendPlayedCardInfos", {10042, 5, true, 1, 9}}));
  b.disconnect();
  // Disconnecting without leaveRoom keeps the place, because the room has a keep time.
  ASSERT_TRUE(until([&] { return heardA.notices.back() == "playerLeft 2 kept"; }));
  // A service that is not there: the connection fails with the socket's reason.
  RoomClient c(std::make_unique<engine::WebSocketRoomTransport>());
  Recorder heardC;
  c.setListener(&heardC);
  c.connect("ws://127.0.0.1:1/", "44");
  ASSERT_TRUE(until([&] { return !heardC.notices.empty(); }));
  // rfind with position 0 tests for a prefix; the rest of the text is the socket's own reason and
  // is left open. The disconnect must be the latest notice by the time the wait ends.
  EXPECT_EQ(heardC.notices.back().rfind("disconnected SocketException: ", 0), 0u)
      << heardC.notices.back();
}

}  // namespace
}  // namespace roomservice
