// Calls, kept calls and their replay, properties, leaving, dropping and re-entering.
#include "tests/services/room-service/hub_fixture.h"

namespace roomservice::testing {
namespace {

class RoomLifecycleTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    Client& a = connect();
    createRoom(a, "1-5", 1500, 0);
    Client& b = connect();
    send(b, {{"op", "joinRoom"}, {"room", "1-5"}});
    next(b, "roomJoined");
    take(a);
    creator = &a;
    joiner = &b;
  }
  void call(Client& c, const std::string& target, int n) {
    send(c, {{"op", "call"}, {"target", target}, {"name", "M"}, {"args", {n}}});
  }
  // The argument of every call the client got, in order.
  std::vector<int> calls(Client& c) {
    std::vector<int> out;
    for (auto& m : take(c))
      if (m["op"] == "call") out.push_back(m["args"][0]);
    return out;
  }
  Client* creator = nullptr;
  Client* joiner = nullptr;
};

TEST_F(RoomLifecycleTest, CallsReachTheirTargetsStampedWithTheSender) {
  call(*creator, "all", 1);
  call(*creator, "others", 2);
  call(*joiner, "allKept", 3);
  call(*joiner, "othersKept", 4);
  // The creator hears its own "all" and both of the joiner's calls; the joiner hears both of
  // the creator's and its own "allKept", not its own "othersKept".
  auto a = take(*creator);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], json({{"op", "call"}, {"from", 1}, {"name", "M"}, {"args", {1}}}));
  EXPECT_EQ(a[1]["from"], 2);
  EXPECT_EQ(a[1]["args"][0], 3);
  EXPECT_EQ(a[2]["args"][0], 4);
  auto b = take(*joiner);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0]["args"][0], 1);
  EXPECT_EQ(b[1]["args"][0], 2);
  EXPECT_EQ(b[1]["from"], 1);
  EXPECT_EQ(b[2]["args"][0], 3);
}

TEST_F(RoomLifecycleTest, KeptCallsReachALaterEntrantOnceInSendingOrder) {
  // A bigger room: the third player enters after the calls.
  Client& host = connect();
  enterLobby(host);
  send(host, {{"op", "createRoom"}, {"room", "big"}, {"maxPlayers", 3}});
  next(host, "roomJoined");
  call(host, "allKept", 1);
  call(host, "others", 2);  // not kept: gone
  call(host, "othersKept", 3);
  Client& late = connect();
  send(late, {{"op", "joinRoom"}, {"room", "big"}});
  next(late, "roomJoined");
  EXPECT_EQ(calls(late), (std::vector<int>{1, 3}));
}

TEST_F(RoomLifecycleTest, KeptCallsAreReplayedOnceInOrderAfterARejoin) {
  call(*creator, "allKept", 1);
  call(*joiner, "othersKept", 2);  // the joiner's own: not sent back to it
  call(*creator, "othersKept", 3);
  call(*creator, "others", 4);  // not kept
  take(*creator), take(*joiner);
  hub->detach(joiner->id);
  EXPECT_EQ(next(*creator, "playerLeft"),
            json({{"op", "playerLeft"}, {"actor", 2}, {"inactive", true}}));
  call(*creator, "allKept", 5);  // while the joiner is away
  now += 19000;
  hub->tick();
  Client& back = connect("44", joiner->session);
  EXPECT_EQ(back.session, joiner->session);
  enterLobby(back);
  send(back, {{"op", "rejoinRoom"}, {"room", "1-5"}});
  json joined = next(back, "roomJoined");
  EXPECT_EQ(joined["rejoined"], true);
  EXPECT_EQ(joined["actor"], 2);
  EXPECT_EQ(calls(back), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(next(*creator, "playerEntered"),
            json({{"op", "playerEntered"}, {"actor", 2}, {"rejoined", true}}));
  // The replay happened once: later calls arrive alone.
  call(*creator, "allKept", 6);
  EXPECT_EQ(calls(back), (std::vector<int>{6}));
}

TEST_F(RoomLifecycleTest, APlaceNotTakenBackInTimeIsGivenUp) {
  hub->detach(joiner->id);
  now += 20001;
  hub->tick();
  take(*creator);  // the inactive notice, then the final one
  hub->tick();
  Client& late = clients.emplace_back();
  late.id = hub->attach(late.link);
  send(late, {{"op", "hello"}, {"version", "44"}, {"session", joiner->session}});
  EXPECT_EQ(next(late, "error")["code"], "unknownSession");
  // The room has room again.
  Client& fresh = connect();
  send(fresh, {{"op", "joinRoom"}, {"room", "1-5"}});
  EXPECT_EQ(next(fresh, "roomJoined")["actor"], 3);
}

TEST_F(RoomLifecycleTest, LeavingWithOrWithoutKeepingThePlace) {
  send(*joiner, {{"op", "leaveRoom"}, {"keep", true}});
  next(*joiner, "roomLeft");
  EXPECT_EQ(next(*creator, "playerLeft")["inactive"], true);
  send(*joiner, {{"op", "rejoinRoom"}, {"room", "1-5"}});
  EXPECT_EQ(next(*joiner, "roomJoined")["rejoined"], true);
  send(*joiner, {{"op", "leaveRoom"}});
  next(*joiner, "roomLeft");
  EXPECT_EQ(next(*creator, "playerLeft")["inactive"], false);
  send(*joiner, {{"op", "rejoinRoom"}, {"room", "1-5"}});
  EXPECT_EQ(next(*joiner, "joinFailed")["code"], "noPlace");
  // The last one out closes the room.
  send(*creator, {{"op", "leaveRoom"}});
  EXPECT_EQ(hub->stats().rooms, 0u);
  send(*joiner, {{"op", "joinRoom"}, {"room", "1-5"}});
  EXPECT_EQ(next(*joiner, "joinFailed")["code"], "unknownRoom");
}

TEST_F(RoomLifecycleTest, PropertiesAreSetReadAndAnnouncedToTheRoom) {
  send(*creator, {{"op", "setProperties"}, {"properties", {{"zones", "3,7,1,9"}}}});
  json notice = {{"op", "propertiesChanged"}, {"from", 1}, {"properties", {{"zones", "3,7,1,9"}}}};
  EXPECT_EQ(next(*creator, "propertiesChanged"), notice);
  EXPECT_EQ(next(*joiner, "propertiesChanged"), notice);
  // First claim wins: the second finds "win" already set.
  json claim = {
      {"op", "setProperties"}, {"properties", {{"win", "1"}}}, {"expected", {{"win", nullptr}}}};
  send(*joiner, claim);
  EXPECT_EQ(next(*creator, "propertiesChanged")["from"], 2);
  send(*creator, claim);
  EXPECT_EQ(next(*creator, "error")["code"], "expectationFailed");
  take(*joiner);
  // A player entering later reads them all.
  hub->detach(joiner->id);
  Client& back = connect("44", joiner->session);
  send(back, {{"op", "rejoinRoom"}, {"room", "1-5"}});
  json joined = next(back, "roomJoined");
  EXPECT_EQ(joined["properties"],
            json({{"C0", 1500}, {"C1", 0}, {"win", "1"}, {"zones", "3,7,1,9"}}));
  // null removes.
  send(back, {{"op", "setProperties"}, {"properties", {{"win", nullptr}}}});
  EXPECT_EQ(next(*creator, "propertiesChanged")["properties"], json({{"win", nullptr}}));
}

TEST_F(RoomLifecycleTest, AReconnectionReplacesTheOldConnectionOfTheSession) {
  Client& again = connect("44", joiner->session);
  EXPECT_TRUE(joiner->link.ended);
  EXPECT_EQ(next(*joiner, "bye")["code"], "replaced");
  EXPECT_EQ(next(*creator, "playerLeft")["inactive"], true);
  send(again, {{"op", "rejoinRoom"}, {"room", "1-5"}});
  next(again, "roomJoined");
  // The old link is forgotten: its late messages do nothing.
  send(*joiner, {{"op", "call"}, {"target", "all"}, {"name", "M"}, {"args", {1}}});
  EXPECT_TRUE(calls(*creator).empty());
}

}  // namespace
}  // namespace roomservice::testing
