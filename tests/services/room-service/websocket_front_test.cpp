// The WebSocket front over loopback: real sockets, Beast clients on the test's thread.
#include "services/room-service/websocket_front.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/services/game-server/server_process.h"

namespace roomservice {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;
using tcp = asio::ip::tcp;

// A blocking WebSocket client with a read deadline.
class Client {
 public:
  explicit Client(unsigned short port) : ws_(io_) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    beast::get_lowest_layer(ws_).connect(endpoint);
    ws_.handshake("127.0.0.1", "/");
  }
  void send(const json& j) { sendText(j.dump()); }
  void sendText(const std::string& text) { ws_.write(asio::buffer(text)); }
  websocket::stream<tcp::socket>& ws() { return ws_; }
  // The next message, or an object {"closed": reason} when the connection ends.
  json read() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws_.read(buffer, ec);
    if (ec) return {{"closed", ec.message()}, {"code", ws_.reason().code}};
    return json::parse(beast::buffers_to_string(buffer.data()));
  }
  json readOp(const std::string& op) {
    for (int i = 0; i < 20; ++i) {
      json j = read();
      if (j.contains("closed") || j["op"] == op) return j;
    }
    return json::object();
  }

 private:
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
};

class FrontTest : public ::testing::Test {
 protected:
  void SetUp() override { start(RoomSettings{}); }
  void start(RoomSettings settings) {
    settings.port = 0;
    std::string error;
    service.reset();
    service = RoomServiceThread::start(settings, &error);
    ASSERT_TRUE(service) << error;
  }
  // Two clients in room "r" (the first created it).
  void meet(Client& a, Client& b) {
    for (Client* c : {&a, &b}) {
      c->send({{"op", "hello"}, {"version", "44"}});
      c->readOp("welcome");
    }
    a.send({{"op", "createRoom"}, {"room", "r"}, {"maxPlayers", 2}});
    a.readOp("roomJoined");
    b.send({{"op", "joinRoom"}, {"room", "r"}});
    b.readOp("roomJoined");
    a.readOp("playerEntered");
  }
  std::unique_ptr<RoomServiceThread> service;
};

TEST_F(FrontTest, TwoClientsMeetInARoomAndCallEachOther) {
  Client a(service->port()), b(service->port());
  for (Client* c : {&a, &b}) {
    c->send({{"op", "hello"}, {"version", "44"}});
    ASSERT_EQ(c->readOp("welcome")["op"], "welcome");
    c->send({{"op", "joinLobby"}, {"lobby", "gameLobby"}, {"type", "sql"}});
    c->readOp("lobbyJoined");
  }
  a.send({{"op", "createRoom"},
          {"room", "1-2"},
          {"maxPlayers", 2},
          {"properties", {{"C0", 1500}}},
          {"lobbyProperties", {"C0"}}});
  a.readOp("roomJoined");
  b.send({{"op", "joinRandom"}, {"filter", "C0 > 1450 AND C0 < 1550"}});
  EXPECT_EQ(b.readOp("roomJoined")["room"], "1-2");
  EXPECT_EQ(a.readOp("playerEntered")["actor"], 2);
  b.send({{"op", "call"}, {"target", "others"}, {"name", "SendIDInfo"}, {"args", {7, "B", 1500}}});
  EXPECT_EQ(a.readOp("call"),
            json({{"op", "call"}, {"from", 2}, {"name", "SendIDInfo"}, {"args", {7, "B", 1500}}}));
}

TEST_F(FrontTest, HugeFramesCloseOnlyTheirConnection) {
  Client bad(service->port()), good(service->port());
  good.send({{"op", "hello"}, {"version", "44"}});
  good.readOp("welcome");
  bad.send({{"op", "hello"}, {"version", "44"}});
  bad.readOp("welcome");
  bad.sendText(std::string(5000, 'x'));  // over the message limit: answered
  EXPECT_EQ(bad.readOp("error")["code"], "tooLarge");
  bad.sendText(std::string(20000, 'x'));  // over the frame bound: closed
  json closed = bad.read();
  EXPECT_TRUE(closed.contains("closed"));
  EXPECT_EQ(closed["code"], 1009);
  good.send({{"op", "ping"}});
  EXPECT_EQ(good.readOp("pong")["op"], "pong");
}

// The messages a connection gets in one turn of the service's loop leave together: a burst
// of calls of every frame length the service writes (short, 16-bit and 64-bit lengths; the
// 64-bit one from a room entry that carries many large properties) arrives whole, in order.
TEST_F(FrontTest, BurstsAndLongMessagesArriveWholeAndInOrder) {
  RoomSettings roomy;
  roomy.messagesPerSecond = roomy.burstMessages = 10000;
  start(roomy);
  Client a(service->port()), b(service->port());
  meet(a, b);
  const std::size_t sizes[] = {1, 100, 126, 1000, 3900};
  constexpr int kCalls = 200;
  for (int i = 0; i < kCalls; ++i)
    a.send({{"op", "call"},
            {"target", "others"},
            {"name", "SendPlayedCardInfos"},
            {"args", {i, std::string(sizes[i % 5], 'a' + i % 26)}}});
  for (int i = 0; i < kCalls; ++i) {
    json call = b.readOp("call");
    ASSERT_EQ(call["args"][0], i);
    ASSERT_EQ(call["args"][1], std::string(sizes[i % 5], 'a' + i % 26));
  }
  // Twenty properties of 3,900 bytes: entering the room again brings about 80 KB.
  for (int i = 0; i < 20; ++i)
    a.send({{"op", "setProperties"},
            {"properties", {{"p" + std::to_string(i), std::string(3900, 'A' + i)}}}});
  for (int i = 0; i < 20; ++i) b.readOp("propertiesChanged");
  a.send({{"op", "setRoomFlags"}, {"open", true}});
  b.readOp("roomFlags");
  a.send({{"op", "leaveRoom"}, {"keep", false}});
  a.readOp("roomLeft");
  a.send({{"op", "joinRoom"}, {"room", "r"}});
  json entry = a.readOp("roomJoined");
  ASSERT_EQ(entry["properties"].size(), 20u);
  EXPECT_EQ(entry["properties"]["p19"], std::string(3900, 'T'));
}

// A connection the service ends gets what was said to it before the close: the idle
// timeout's "bye" and then the close.
TEST_F(FrontTest, AnEndedConnectionGetsItsLastWordBeforeTheClose) {
  RoomSettings quick;
  quick.idleTimeoutSeconds = 1;
  start(quick);
  Client c(service->port());
  c.send({{"op", "hello"}, {"version", "44"}});
  c.readOp("welcome");
  EXPECT_EQ(c.read(), json({{"op", "bye"}, {"code", "idle"}}));
  EXPECT_TRUE(c.read().contains("closed"));
}

// The protocol's own traffic: pings are answered, a message may come in fragments, a close
// is answered with a close, and a text message that is not UTF-8 ends the connection (1007).
TEST_F(FrontTest, PingsFragmentsAndClosesFollowTheProtocol) {
  Client c(service->port());
  bool ponged = false;
  c.ws().control_callback([&](websocket::frame_type kind, beast::string_view payload) {
    if (kind == websocket::frame_type::pong && payload == "p1") ponged = true;
  });
  c.ws().ping("p1");
  std::string hello = json({{"op", "hello"}, {"version", "44"}}).dump();
  c.ws().write_some(false, asio::buffer(hello.substr(0, 5)));
  c.ws().write_some(false, asio::buffer(hello.substr(5, 7)));
  c.ws().write_some(true, asio::buffer(hello.substr(12)));
  EXPECT_EQ(c.readOp("welcome")["op"], "welcome");
  EXPECT_TRUE(ponged);
  c.ws().close(websocket::close_reason(4001));
  EXPECT_EQ(c.ws().reason().code, 4001);

  Client bad(service->port());
  bad.sendText("{\"op\":\"ping\",\"x\":\"\xFF\"}");
  json closed = bad.read();
  EXPECT_EQ(closed["code"], 1007);
}

// What is not WebSocket is refused: a plain HTTP request gets 400, an unmasked frame ends
// the connection with 1002.
TEST_F(FrontTest, WhatIsNotWebSocketIsRefused) {
  asio::io_context io;
  auto exchange = [&](const std::string& bytes) {
    tcp::socket s(io);
    s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), service->port()));
    asio::write(s, asio::buffer(bytes));
    std::string got;
    beast::error_code ec;
    for (char buf[512]; !ec;) got.append(buf, s.read_some(asio::buffer(buf), ec));
    return got;  // up to the service's end of the connection
  };
  EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n").substr(0, 12), "HTTP/1.1 400");
  std::string upgrade =
      "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  std::string got = exchange(upgrade + "\x81\x02hi");
  ASSERT_EQ(got.substr(0, 12), "HTTP/1.1 101");
  EXPECT_EQ(got.substr(got.find("\r\n\r\n") + 4), std::string("\x88\x02\x03\xea", 4));
}

// A listener that cannot be bound is an error the caller reports, not a crash.
TEST_F(FrontTest, APortInUseIsReportedAsAnError) {
  RoomSettings taken;
  taken.port = service->port();
  std::string error;
  EXPECT_EQ(RoomServiceThread::start(taken, &error), nullptr);
  EXPECT_NE(error.find("cannot listen for rooms"), std::string::npos) << error;
}

TEST(HostedRooms, QuorlinServerHostsTheRoomServiceOnItsOwnPort) {
  namespace fs = std::filesystem;
  if (!fs::exists(gameserver::testing::serverBinary()))
    GTEST_SKIP() << "quorlin-server is not built";
  fs::path dir = fs::temp_directory_path() / ("quorlin-rooms-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  unsigned short roomPort = gameserver::testing::unusedPort();
  gameserver::testing::ServerProcess server(
      dir, gameserver::testing::unusedPort(),
      {"--room-port", std::to_string(roomPort), "--card-list",
       std::string(QUORLIN_SOURCE_DIR) + "/assets/CardList.xml", "--content",
       std::string(QUORLIN_SOURCE_DIR) + "/config/content"});
  ASSERT_TRUE(server.waitUntilListening());
  // The HTTP port answers first; the room listener is bound before it.
  Client c(roomPort);
  c.send({{"op", "hello"}, {"version", "44"}});
  EXPECT_EQ(c.readOp("welcome")["op"], "welcome");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace roomservice
