// What a hostile or broken client sends is answered, never obeyed, and touches no other room.
#include "tests/services/room-service/hub_fixture.h"

namespace roomservice::testing {
namespace {

class BadInputTest : public HubTest {
 protected:
  void SetUp() override {
    settings.burstMessages = 1000;
    HubTest::SetUp();
    // A bystander room whose players must hear nothing of the refused messages.
    Client& a = connect();
    createRoom(a, "bystanders", 1200, 0);
    Client& b = connect();
    send(b, {{"op", "joinRoom"}, {"room", "bystanders"}});
    next(b, "roomJoined");
    take(a);
    bystanders = {&a, &b};
  }
  void expectBystandersUntouched() {
    for (Client* c : bystanders) EXPECT_TRUE(take(*c).empty());
    send(*bystanders[0], {{"op", "call"}, {"target", "others"}, {"name", "M"}, {"args", {1}}});
    EXPECT_EQ(next(*bystanders[1], "call")["args"][0], 1);
  }
  std::vector<Client*> bystanders;
};

TEST_F(BadInputTest, MalformedAndForbiddenMessagesGetAnErrorAnswer) {
  struct Case {
    std::string text;
    const char* code;
  };
  const Case cases[] = {
      {"not json", "badMessage"},
      {"[1,2]", "badMessage"},
      {"{\"op\":12}", "badMessage"},
      {"{}", "badMessage"},
      {"{\"op\":\"dance\"}", "badMessage"},
      {"{\"op\":\"hello\",\"version\":\"44\"}", "badMessage"},  // said already
      {"{\"op\":\"call\",\"target\":\"all\",\"name\":\"M\"}", "notInRoom"},
      {"{\"op\":\"setProperties\",\"properties\":{\"win\":\"1\"}}", "notInRoom"},
      {"{\"op\":\"setRoomFlags\",\"open\":false}", "notInRoom"},
      {"{\"op\":\"leaveRoom\"}", "notInRoom"},
      {"{\"op\":\"joinRoom\",\"room\":\"nowhere\"}", "unknownRoom"},
      {"{\"op\":\"joinRoom\",\"room\":7}", "badMessage"},
      {"{\"op\":\"rejoinRoom\",\"room\":\"bystanders\"}", "noPlace"},
      {"{\"op\":\"joinLobby\",\"type\":\"graph\"}", "badMessage"},
      {"{\"op\":\"joinLobby\",\"type\":5}", "badMessage"},
      {"{\"op\":\"createRoom\",\"maxPlayers\":0}", "badMessage"},
      {"{\"op\":\"createRoom\",\"maxPlayers\":2.5}", "badMessage"},
      {"{\"op\":\"createRoom\",\"playerTtl\":-1}", "badMessage"},
      {"{\"op\":\"createRoom\",\"properties\":{\"C0\":1.5}}", "badMessage"},
      {"{\"op\":\"createRoom\",\"properties\":{\"C0\":[1]}}", "badMessage"},
      {"{\"op\":\"createRoom\",\"lobbyProperties\":\"C0\"}", "badMessage"},
      {"{\"op\":\"createRoom\",\"room\":\"" + std::string(65, 'x') + "\"}", "badMessage"},
      {std::string(5000, ' '), "tooLarge"},
  };
  Client& c = connect();
  for (const auto& [text, code] : cases) {
    hub->receive(c.id, text);
    auto got = take(c);
    ASSERT_EQ(got.size(), 1u) << text;
    EXPECT_EQ(got[0]["code"], code) << text;
    EXPECT_TRUE(got[0]["op"] == "error" || got[0]["op"] == "joinFailed") << text;
  }
  // Fields of the wrong kind in a lobby, too.
  send(c, {{"op", "joinLobby"}, {"lobby", "l"}, {"type", "sql"}});
  next(c, "lobbyJoined");
  send(c, {{"op", "joinRandom"}, {"mode", 5}});
  EXPECT_EQ(next(c, "joinFailed")["code"], "badMessage");
  EXPECT_FALSE(c.link.ended);
  expectBystandersUntouched();
}

TEST_F(BadInputTest, NothingButHelloAndPingBeforeHello) {
  Client& c = clients.emplace_back();
  c.id = hub->attach(c.link);
  send(c, {{"op", "joinRoom"}, {"room", "bystanders"}});
  EXPECT_EQ(next(c, "error")["code"], "helloFirst");
  send(c, {{"op", "ping"}});
  next(c, "pong");
  send(c, {{"op", "hello"}});
  EXPECT_EQ(next(c, "error")["code"], "badVersion");
  send(c, {{"op", "hello"}, {"version", "44"}, {"session", "0123456789abcdef0123456789abcdef"}});
  EXPECT_EQ(next(c, "error")["code"], "unknownSession");
}

TEST_F(BadInputTest, NoClientSpeaksForAnotherOrWritesAnotherRoom) {
  Client& intruder = connect();
  createRoom(intruder, "mine", 1500, 0);
  // A forged sender and a named room in the message change nothing: the service stamps the
  // real sender and acts on the sender's own room only.
  send(intruder, {{"op", "call"},
                  {"target", "all"},
                  {"name", "SendIDInfo"},
                  {"from", 1},
                  {"room", "bystanders"},
                  {"args", {1, "someone", 1500}}});
  EXPECT_EQ(next(intruder, "call")["from"], 1);  // its own actor number in its own room
  send(intruder, {{"op", "setProperties"}, {"room", "bystanders"}, {"properties", {{"win", "1"}}}});
  next(intruder, "propertiesChanged");
  send(intruder, {{"op", "leaveRoom"}});
  send(intruder, {{"op", "setProperties"}, {"properties", {{"win", "1"}}}});
  EXPECT_EQ(next(intruder, "error")["code"], "notInRoom");
  // Rejoining a room it never had a place in is refused.
  send(intruder, {{"op", "rejoinRoom"}, {"room", "bystanders"}});
  EXPECT_EQ(next(intruder, "joinFailed")["code"], "noPlace");
  expectBystandersUntouched();
  // Reading the bystanders' room shows no "win".
  hub->detach(bystanders[1]->id);
  Client& back = connect("44", bystanders[1]->session);
  send(back, {{"op", "rejoinRoom"}, {"room", "bystanders"}});
  EXPECT_FALSE(next(back, "roomJoined")["properties"].contains("win"));
}

TEST_F(BadInputTest, FloodingIsRefusedThenDisconnected) {
  settings.burstMessages = 5;
  settings.messagesPerSecond = 10;
  settings.floodCloseCount = 20;
  makeHub();
  Client& c = connect();  // the hello takes one
  for (int i = 0; i < 10; ++i) send(c, {{"op", "ping"}});
  auto got = take(c);
  ASSERT_EQ(got.size(), 5u);  // four pongs and one refusal
  EXPECT_EQ(got[3]["op"], "pong");
  EXPECT_EQ(got[4]["code"], "rateLimited");
  now += 500;  // five more allowed
  for (int i = 0; i < 5; ++i) send(c, {{"op", "ping"}});
  EXPECT_EQ(take(c).size(), 5u);
  for (int i = 0; i < 19; ++i) send(c, {{"op", "ping"}});
  EXPECT_FALSE(c.link.ended);
  send(c, {{"op", "ping"}});  // the twentieth refused in a row
  EXPECT_TRUE(c.link.ended);
  EXPECT_EQ(c.link.got.back()["code"], "flooding");
  EXPECT_EQ(hub->stats().connections, 0u);
}

TEST_F(BadInputTest, IdleConnectionsEndAndTheirPlayersKeepThePlace) {
  Client& quiet = connect();
  settings = hub->settings();
  now += settings.idleTimeoutSeconds * 1000 - 1;
  send(*bystanders[0], {{"op", "ping"}});
  hub->tick();
  EXPECT_FALSE(quiet.link.ended);
  now += 2;
  hub->tick();
  EXPECT_TRUE(quiet.link.ended);
  EXPECT_EQ(quiet.link.got.back()["code"], "idle");
  EXPECT_TRUE(bystanders[1]->link.ended);  // it sent nothing either
  EXPECT_EQ(next(*bystanders[0], "playerLeft")["inactive"], true);
  EXPECT_FALSE(bystanders[0]->link.ended);
}

}  // namespace
}  // namespace roomservice::testing
