// Two room service nodes and a Redis, all started by the test: clients on different nodes
// find each other's rooms and play in them, a dropped player takes its kept place back
// through its own node, a node that dies takes only its own rooms with it, a Redis that stops
// leaves each node its rooms until it is back, and what Redis or a peer sends that does not
// hold together is skipped.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <functional>
#include <nlohmann/json.hpp>

#include "services/room-service/websocket_front.h"
#include "tests/services/game-server/server_process.h"
#include "tests/services/room-service/redis_process.h"

namespace roomservice {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;
using tcp = asio::ip::tcp;

// A blocking WebSocket client whose reads give up after two seconds.
class Client {
 public:
  explicit Client(unsigned short port) : ws_(io_) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    beast::get_lowest_layer(ws_).connect(endpoint);
    timeval timeout{2, 0};
    setsockopt(beast::get_lowest_layer(ws_).native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout,
               sizeof timeout);
    ws_.handshake("127.0.0.1", "/");
  }
  void send(const json& j) { ws_.write(asio::buffer(j.dump())); }
  // The next message; {"closed": why} when the connection ends or nothing came in time.
  json read() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws_.read(buffer, ec);
    if (ec) return {{"closed", ec.message()}};
    return json::parse(beast::buffers_to_string(buffer.data()));
  }
  // The next message with `op`, skipping others; {"closed": ...} as read().
  json next(const std::string& op) {
    for (int i = 0; i < 50; ++i) {
      json j = read();
      if (j.contains("closed") || j["op"] == op) return j;
    }
    return {{"closed", "no " + op}};
  }
  void drop() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).close(ignored);
  }

 private:
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
};

// A few words with Redis, as an operator's tool (or an intruder) would have them.
class RedisTalk {
 public:
  explicit RedisTalk(unsigned short port) : c_(redisConnect("127.0.0.1", port)) {}
  ~RedisTalk() {
    if (c_) redisFree(c_);
  }
  std::string run(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& a : args) argv.push_back(a.data()), lengths.push_back(a.size());
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(c_, int(argv.size()), argv.data(), lengths.data()));
    if (!reply) return "";
    std::string text = reply->str ? std::string(reply->str, reply->len) : "";
    freeReplyObject(reply);
    return text;
  }

 private:
  redisContext* c_;
};

bool eventually(const std::function<bool()>& condition, int seconds = 15) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

const json kRankedRoom = {{"op", "createRoom"},
                          {"maxPlayers", 2},
                          {"playerTtl", 20000},
                          {"properties", {{"C0", 1500}, {"C1", 0}}},
                          {"lobbyProperties", {"C0", "C1"}}};
const char* kFilter = "C0 > 1450 AND C0 < 1550 AND C1 = 0";
const char* kSecret = "a secret both nodes hold";

class TwoNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!quorlin::testing::redisInstalled()) GTEST_SKIP() << "redis-server is not installed";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("quorlin-nodes-" + std::to_string(::getpid()) + "-" + test->name());
    redis_ =
        std::make_unique<quorlin::testing::RedisProcess>(dir_, gameserver::testing::unusedPort());
    ASSERT_TRUE(redis_->start());
    log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(2000);
    spdlog::default_logger()->sinks().push_back(log_);
    a_ = startNode("a");
    b_ = startNode("b");
    ASSERT_TRUE(a_ && b_);
    ASSERT_TRUE(
        eventually([&] { return a_->nodeStats()->nodes == 1 && b_->nodeStats()->nodes == 1; }));
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    if (log_) {
      auto& sinks = spdlog::default_logger()->sinks();
      sinks.erase(std::remove(sinks.begin(), sinks.end(), log_), sinks.end());
    }
    redis_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::unique_ptr<RoomServiceThread> startNode(const std::string& id,
                                               const std::string& secret = kSecret,
                                               int idleSeconds = 30) {
    RoomSettings s;
    s.port = 0;
    s.nodePort = 0;
    s.nodeId = id;
    s.redisUrl = redis_->url();
    s.nodeSecret = secret;
    s.idleTimeoutSeconds = idleSeconds;
    std::string error;
    auto node = RoomServiceThread::start(s, &error);
    EXPECT_TRUE(node) << error;
    return node;
  }
  bool logged(const std::string& text) {
    for (const auto& line : log_->last_formatted())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // A client that said hello and is in the ranked lobby.
  std::unique_ptr<Client> inLobby(RoomServiceThread& node) {
    auto c = std::make_unique<Client>(node.port());
    c->send({{"op", "hello"}, {"version", "44"}});
    session_ = c->next("welcome").value("session", "");
    c->send({{"op", "joinLobby"}, {"lobby", "gameLobby"}, {"type", "sql"}});
    EXPECT_EQ(c->next("lobbyJoined")["lobby"], "gameLobby");
    return c;
  }
  // The creator's room on `node`, listed on the other node `seen` too.
  std::unique_ptr<Client> creator(RoomServiceThread& node, RoomServiceThread& seen,
                                  const std::string& room) {
    auto c = inLobby(node);
    const std::size_t before = seen.nodeStats()->remoteRooms;
    json create = kRankedRoom;
    create["room"] = room;
    c->send(create);
    EXPECT_EQ(c->next("roomJoined")["room"], room);
    EXPECT_TRUE(eventually([&] { return seen.nodeStats()->remoteRooms > before; }));
    return c;
  }
  json joinRandom(Client& c) {
    c.send({{"op", "joinRandom"}, {"filter", kFilter}});
    for (int i = 0; i < 20; ++i) {
      json j = c.read();
      if (j.contains("closed") || j["op"] == "roomJoined" || j["op"] == "joinFailed") return j;
    }
    return {};
  }

  std::filesystem::path dir_;
  std::unique_ptr<quorlin::testing::RedisProcess> redis_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
  std::unique_ptr<RoomServiceThread> a_, b_;
  std::string session_;
};

TEST_F(TwoNodes, ClientsOfBothNodesMeetAndPlayInTheRoomOfOne) {
  auto alice = creator(*a_, *b_, "Id-1");
  auto bob = inLobby(*b_);
  json joined = joinRandom(*bob);
  ASSERT_EQ(joined["op"], "roomJoined") << joined.dump();
  EXPECT_EQ(joined["room"], "Id-1");
  EXPECT_EQ(joined["actor"], 2);
  EXPECT_EQ(joined["players"].size(), 2u);
  EXPECT_EQ(alice->next("playerEntered")["actor"], 2);

  // Calls, kept ones and property claims cross both ways, stamped with their senders.
  alice->send({{"op", "call"}, {"target", "othersKept"}, {"name", "SendIDInfo"}, {"args", {7}}});
  json call = bob->next("call");
  EXPECT_EQ(call["from"], 1);
  EXPECT_EQ(call["args"], json({7}));
  bob->send({{"op", "call"},
             {"target", "allKept"},
             {"name", "SendPlayedCardInfos"},
             {"args", {1, 2, 3}}});
  EXPECT_EQ(alice->next("call")["from"], 2);
  EXPECT_EQ(bob->next("call")["name"], "SendPlayedCardInfos");
  bob->send(
      {{"op", "setProperties"}, {"properties", {{"win", 2}}}, {"expected", {{"win", nullptr}}}});
  EXPECT_EQ(alice->next("propertiesChanged")["from"], 2);
  alice->send(
      {{"op", "setProperties"}, {"properties", {{"win", 1}}}, {"expected", {{"win", nullptr}}}});
  EXPECT_EQ(alice->next("error")["code"], "expectationFailed");

  // The full room is listed full everywhere; its name is taken everywhere.
  auto carol = inLobby(*b_);
  EXPECT_TRUE(eventually([&] {
    json j = joinRandom(*carol);
    return j["op"] == "joinFailed" && j["code"] == "noMatch";
  }));
  carol->send({{"op", "joinRoom"}, {"room", "Id-1"}});
  EXPECT_EQ(carol->next("joinFailed")["code"], "roomFull");
  json taken = kRankedRoom;
  taken["room"] = "Id-1";
  carol->send(taken);
  EXPECT_EQ(carol->next("joinFailed")["code"], "nameTaken");

  // Leaving through the node: the room's other player hears it, the lobby is this node's.
  bob->send({{"op", "leaveRoom"}, {"keep", "yes"}});  // not a flag: the place is not kept
  EXPECT_EQ(bob->next("roomLeft")["op"], "roomLeft");
  json left = alice->next("playerLeft");
  EXPECT_EQ(left["actor"], 2);
  EXPECT_EQ(left["inactive"], false);
  bob->send({{"op", "joinLobby"}, {"lobby", "gameLobby"}, {"type", "sql"}});
  EXPECT_EQ(bob->next("lobbyJoined")["lobby"], "gameLobby");
}

TEST_F(TwoNodes, ADroppedPlayerTakesItsKeptPlaceOnTheOtherNodeBack) {
  auto alice = creator(*a_, *b_, "Id-2");
  auto bob = inLobby(*b_);
  const std::string bobSession = session_;
  ASSERT_EQ(joinRandom(*bob)["op"], "roomJoined");
  alice->next("playerEntered");
  alice->send({{"op", "call"}, {"target", "allKept"}, {"name", "zones"}, {"args", {1}}});
  bob->next("call");

  bob->drop();
  json left = alice->next("playerLeft");
  EXPECT_EQ(left["actor"], 2);
  EXPECT_EQ(left["inactive"], true);

  auto back = std::make_unique<Client>(b_->port());
  back->send({{"op", "hello"}, {"version", "44"}, {"session", bobSession}});
  json welcome = back->next("welcome");
  EXPECT_EQ(welcome["session"], bobSession);
  EXPECT_EQ(welcome["keptRoom"], "Id-2");
  back->send({{"op", "rejoinRoom"}, {"room", "Id-2"}});
  json rejoined = back->next("roomJoined");
  EXPECT_EQ(rejoined["rejoined"], true);
  EXPECT_EQ(rejoined["actor"], 2);
  EXPECT_EQ(back->next("call")["name"], "zones");  // the kept call, again
  EXPECT_EQ(alice->next("playerEntered")["rejoined"], true);
  back->send({{"op", "call"}, {"target", "others"}, {"name", "EnemyPausedGame"}});
  EXPECT_EQ(alice->next("call")["name"], "EnemyPausedGame");
}

TEST_F(TwoNodes, APlayerWhoseMessagesAllGoToTheOtherNodeIsNotIdleOnItsOwn) {
  a_ = startNode("a", kSecret, 2);
  b_ = startNode("b", kSecret, 2);
  ASSERT_TRUE(
      eventually([&] { return a_->nodeStats()->nodes == 1 && b_->nodeStats()->nodes == 1; }));
  auto alice = creator(*a_, *b_, "Id-8");
  auto bob = inLobby(*b_);
  ASSERT_EQ(joinRandom(*bob)["op"], "roomJoined");
  alice->next("playerEntered");
  // Four seconds of calls without a ping: Bob's own node never hears from him, yet keeps him.
  for (int i = 0; i < 16; ++i) {
    bob->send({{"op", "call"}, {"target", "others"}, {"name", "SendPlayedCardInfos"}});
    alice->send({{"op", "call"}, {"target", "others"}, {"name", "SendPlayedCardInfos"}});
    EXPECT_EQ(alice->next("call")["from"], 2);
    EXPECT_EQ(bob->next("call")["from"], 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  // Silence is idleness, as on one node.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(bob->next("bye")["code"], "idle");
}

TEST_F(TwoNodes, ANodeThatDiesTakesOnlyItsOwnRooms) {
  auto alice = creator(*a_, *b_, "Id-3");  // a room of node a, with a player of b
  auto bob = inLobby(*b_);
  const std::string bobSession = session_;
  ASSERT_EQ(joinRandom(*bob)["op"], "roomJoined");
  auto carol = inLobby(*b_);  // a room of node b, with two players of b
  json create = kRankedRoom;
  create["room"] = "Id-4";
  create["properties"]["C1"] = 1;
  carol->send(create);
  carol->next("roomJoined");
  auto dave = inLobby(*b_);
  dave->send({{"op", "joinRoom"}, {"room", "Id-4"}});
  ASSERT_EQ(dave->next("roomJoined")["room"], "Id-4");

  a_.reset();  // node a is gone, as a crash would leave it
  EXPECT_TRUE(alice->next("anything").contains("closed"));
  // Bob, in a's room, loses its connection: the client's own path of a lost connection.
  EXPECT_TRUE(bob->next("anything").contains("closed"));
  // b's own room goes on.
  carol->send({{"op", "call"}, {"target", "others"}, {"name", "SendIDInfo"}});
  EXPECT_EQ(dave->next("call")["from"], 1);
  // Bob's rejoin finds nothing once a is known dead.
  EXPECT_TRUE(eventually([&] { return b_->nodeStats()->nodes == 0; }));
  EXPECT_EQ(b_->nodeStats()->remoteRooms, 0u);
  auto back = std::make_unique<Client>(b_->port());
  back->send({{"op", "hello"}, {"version", "44"}, {"session", bobSession}});
  back->next("welcome");
  back->send({{"op", "rejoinRoom"}, {"room", "Id-3"}});
  json failed = back->next("joinFailed");
  EXPECT_TRUE(failed["code"] == "unknownRoom" || failed["code"] == "noPlace") << failed.dump();
}

TEST_F(TwoNodes, ANodeStartedAgainUnderItsNameListsOnlyItsNewRooms) {
  auto alice = creator(*a_, *b_, "Id-9");
  alice.reset();
  a_.reset();
  a_ = startNode("a");  // numbers its rooms and changes from 1 again
  // Its rooms from before leave the other node's listing first, so that the new room below
  // is what raises the count.
  ASSERT_TRUE(eventually([&] { return b_->nodeStats()->remoteRooms == 0; }));
  auto carol = creator(*a_, *b_, "Id-10");
  EXPECT_TRUE(eventually([&] { return b_->nodeStats()->remoteRooms == 1; }));
  auto bob = inLobby(*b_);
  bob->send({{"op", "joinRoom"}, {"room", "Id-9"}});
  json gone = bob->next("joinFailed");
  EXPECT_EQ(gone["code"], "unknownRoom") << gone.dump();
  EXPECT_EQ(joinRandom(*bob)["room"], "Id-10");
}

TEST_F(TwoNodes, WithoutRedisEachNodeKeepsItsRoomsAndListsThemAgainWhenItIsBack) {
  auto alice = creator(*a_, *b_, "Id-5");
  auto bob = inLobby(*b_);
  ASSERT_EQ(joinRandom(*bob)["op"], "roomJoined");
  alice->next("playerEntered");

  redis_->stop();
  ASSERT_TRUE(eventually([&] { return !a_->nodeStats()->redisUp && !b_->nodeStats()->redisUp; }));
  EXPECT_EQ(a_->nodeStats()->redisOutages, 1u);
  EXPECT_TRUE(eventually([&] {
    return logged("Redis at 127.0.0.1:" + std::to_string(redis_->port()) + " unavailable");
  }));
  // The room and the link between the nodes go on; new rooms are this node's own.
  bob->send({{"op", "call"}, {"target", "others"}, {"name", "SendPlayedCardInfos"}});
  EXPECT_EQ(alice->next("call")["from"], 2);
  auto carol = inLobby(*a_);
  json create = kRankedRoom;
  create["room"] = "Id-6";
  carol->send(create);
  EXPECT_EQ(carol->next("roomJoined")["room"], "Id-6");
  EXPECT_EQ(b_->nodeStats()->remoteRooms, 0u);
  auto dave = inLobby(*b_);
  EXPECT_EQ(joinRandom(*dave)["code"], "noMatch");

  ASSERT_TRUE(redis_->start());
  ASSERT_TRUE(eventually([&] { return a_->nodeStats()->redisUp && b_->nodeStats()->redisUp; }));
  EXPECT_TRUE(eventually([&] { return logged("directory in Redis at"); }));
  EXPECT_TRUE(eventually([&] { return b_->nodeStats()->remoteRooms == 2; }));
  json joined = joinRandom(*dave);
  EXPECT_EQ(joined["room"], "Id-6") << joined.dump();
}

TEST_F(TwoNodes, WhatDoesNotHoldTogetherInRedisOrOnALinkIsSkipped) {
  RedisTalk redis(redis_->port());
  // A node that never was, with entries of every wrong kind, and stray messages.
  redis.run({"SET", "quorlin:node:x", R"({"address":"127.0.0.1:1"})", "PX", "60000"});
  redis.run({"SET", "quorlin:node:y", R"({"address":"example.invalid:80"})", "PX", "60000"});
  redis.run({"SADD", "quorlin:nodes", "x", "y", "bad id!"});
  for (const char* entry : {"not json", R"({"rev":1})", R"({"rev":1,"listing":{"room":"r"}})",
                            R"({"rev":1,"listing":{"version":"44","lobby":"gameLobby","type":"sql",
                                 "room":"r","seq":1,"maxPlayers":-2,"players":0,"open":true,
                                 "visible":true,"listed":{},"created":0}})"})
    redis.run({"HSET", "quorlin:rooms:x", std::to_string(std::hash<std::string>{}(entry)), entry});
  for (const char* message : {"[]", R"({"node":"x"})", R"({"node":"x","rev":2,"listing":7})",
                              R"({"node":"x","rev":3,"closed":true})",
                              R"({"node":"x","rev":4,"reset":"yes","closed":"yes"})",
                              R"({"node":"x","reset":true,"address":"nowhere"})", "\xff\xfe"})
    redis.run({"PUBLISH", "quorlin:rooms", message});
  EXPECT_TRUE(eventually([&] { return a_->nodeStats()->malformedEntries >= 6; }));
  EXPECT_EQ(a_->nodeStats()->remoteRooms, 0u);

  // A peer without the secret is refused on the link, whatever it sends.
  const std::string address = json::parse(redis.run({"GET", "quorlin:node:a"}))["address"];
  const auto port = static_cast<unsigned short>(std::stoi(address.substr(address.rfind(':') + 1)));
  for (const std::string& bytes :
       {std::string("\x00\x00\x00\x09\x03\x00\x00\x00\x00\x00\x00\x00\x01", 13),  // open first
        std::string("\xff\xff\xff\xff", 4)}) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    asio::write(socket, asio::buffer(bytes));
    char sink[4096];
    beast::error_code ec;
    while (!ec) socket.read_some(asio::buffer(sink), ec);  // until the node closes it
    EXPECT_EQ(ec, asio::error::eof);
  }
  EXPECT_GE(a_->nodeStats()->linkRefusals + a_->nodeStats()->malformedFrames, 2u);

  // A node with another secret sees the rooms in Redis but never gets a player into one.
  auto alice = creator(*a_, *b_, "Id-7");
  auto stranger = startNode("c", "not the secret the others hold");
  ASSERT_TRUE(eventually([&] { return stranger->nodeStats()->remoteRooms == 1; }));
  const auto refusals = a_->nodeStats()->linkRefusals.load();
  auto mallory = inLobby(*stranger);
  json refused = joinRandom(*mallory);
  EXPECT_EQ(refused["code"], "noMatch") << refused.dump();
  EXPECT_GT(a_->nodeStats()->linkRefusals + stranger->nodeStats()->linkRefusals, refusals);
  EXPECT_TRUE(eventually([&] { return logged("wrong proof"); }));

  // The nodes still serve: a room of a is found from b.
  auto bob = inLobby(*b_);
  EXPECT_EQ(joinRandom(*bob)["room"], "Id-7");
}

}  // namespace
}  // namespace roomservice
