// The match recorder on the hub: what it keeps of a game room's messages, what it leaves
// out as the clients do, and how it tells why the room's match ended.
#include <functional>

#include "services/room-service/match_recorder.h"
#include "tests/services/room-service/hub_fixture.h"

namespace roomservice::testing {
namespace {

using matchrecord::EndReason;
using matchrecord::Happening;
using matchrecord::RoomRecord;

class Recorder : public HubTest {
 public:
  void SetUp() override {
    HubTest::SetUp();
    hub->observe(&recorder);
  }
  void TearDown() override { hub->observe(nullptr); }

  // Alice creates "11-42" (ranked), Bob joins; both say who they are; zones and toss.
  void meet() {
    a = &connect();
    b = &connect();
    createRoom(*a, "11-42", 1500, 0);
    enterLobby(*b);
    send(*b, {{"op", "joinRoom"}, {"room", "11-42"}});
    call(*b, "SendIDInfo", {22, "Bob", 1520});
    call(*a, "SendIDInfo", {11, "Alice", 1500});
    send(*a, {{"op", "setProperties"}, {"properties", {{"zones", "3,7,1,9"}}}});
    call(*a, "TossResult", {1});
  }
  void call(Client& c, const std::string& name, json args, const std::string& target = "all") {
    send(c, {{"op", "call"}, {"target", target}, {"name", name}, {"args", std::move(args)}});
  }
  void place(Client& c, int card, int slot, int player, int move) {
    call(c, "SendPlayedCardInfos", {card, slot, false, player, move}, "allKept");
  }
  void claim(Client& c) {
    send(c, {{"op", "setProperties"},
             {"properties", {{"win", "1"}}},
             {"expected", {{"win", nullptr}}}});
  }

  std::vector<RoomRecord> handed;
  MatchRecorder recorder{[this](const RoomRecord& r) { handed.push_back(r); },
                         [this] { return now; }, [] { return std::int64_t{1767225600}; }};
  Client* a = nullptr;
  Client* b = nullptr;
};

TEST_F(Recorder, KeepsWhatTheClientsActOnAndLeavesOutWhatTheyDrop) {
  meet();
  now += 1000;
  place(*b, 12, 5, 1, 1);
  place(*b, 13, 6, 1, 1);                      // a copy of move 1: dropped by the clients
  place(*a, 14, 1, 1, 2);                      // a player field that is not its sender's side
  call(*b, "TossResult", {0});                 // only the creator tosses
  call(*a, "SendIDInfo", {99, "Mallory", 9});  // the first identity counts
  now += 1000;
  place(*a, 15, 2, 0, 2);
  claim(*a);
  ASSERT_EQ(handed.size(), 1u);
  const RoomRecord& r = handed.back();
  EXPECT_EQ(r.room, "11-42");
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.players[0], (matchrecord::RecordPlayer{11, "Alice", 1500}));
  EXPECT_EQ(r.players[1], (matchrecord::RecordPlayer{22, "Bob", 1520}));
  EXPECT_EQ(r.zones, (std::array<std::int32_t, 4>{3, 7, 1, 9}));
  EXPECT_EQ(r.starting, 1);
  ASSERT_EQ(r.placements.size(), 2u);
  EXPECT_EQ(r.placements[0], (matchrecord::RecordPlacement{1, 12, 5, false, 1, 1000}));
  EXPECT_EQ(r.placements[1], (matchrecord::RecordPlacement{0, 15, 2, false, 2, 2000}));
  EXPECT_EQ(r.winner, 0);
  EXPECT_FALSE(r.closed);
  // The JSON form reads back as the same record.
  std::string error;
  auto back = matchrecord::fromJson(matchrecord::toJson(r), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, r);
}

TEST_F(Recorder, TellsWhyTheLoserLost) {
  struct Case {
    const char* name;
    std::function<void()> before;  // what Bob does before Alice claims
    EndReason end;
  };
  const Case cases[] = {
      {"nothing: the board decides", [this] {}, EndReason::none},
      {"surrender", [this] { call(*b, "SendSurrender", json::array(), "othersKept"); },
       EndReason::surrender},
      {"left keeping the place",
       [this] {
         send(*b, {{"op", "leaveRoom"}, {"keep", true}});
       },
       EndReason::departure},
      {"left for good",
       [this] {
         send(*b, {{"op", "leaveRoom"}});
       },
       EndReason::departure},
      {"lost its connection", [this] { hub->detach(b->id); }, EndReason::rejoinBudget},
      {"lost it and its kept place ran out",
       [this] {
         hub->detach(b->id);
         now += 21000;
         hub->tick();
       },
       EndReason::rejoinBudget},
      {"paused", [this] { call(*b, "EnemyPausedGame", {22}, "othersKept"); },
       EndReason::pauseBudget},
      {"paused and came back",
       [this] {
         call(*b, "EnemyPausedGame", {22}, "othersKept");
         call(*b, "EnemyResumedGame", {22}, "othersKept");
       },
       EndReason::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handed.clear();
    clients.clear();
    makeHub();
    hub->observe(&recorder);
    meet();
    c.before();
    claim(*a);
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.front().end, c.end);
    EXPECT_EQ(handed.front().winner, 0);
  }
}

TEST_F(Recorder, HandsTheWholeRecordOverWhenTheRoomClosesAndSkipsOtherRooms) {
  meet();
  place(*a, 15, 2, 0, 1);
  send(*a, {{"op", "leaveRoom"}});
  send(*b, {{"op", "leaveRoom"}});
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_TRUE(handed[0].closed);
  EXPECT_EQ(handed[0].winner, -1);
  EXPECT_EQ(handed[0].placements.size(), 1u);
  EXPECT_EQ(recorder.open(), 0u);
  // A room that is no game room (no "C1") and one nobody joined leave no record.
  Client& c = connect();
  send(c, {{"op", "createRoom"}, {"room", "chat"}});
  createRoom(connect(), "33-1", 1000, 0);
  send(clients.back(), {{"op", "leaveRoom"}});
  send(c, {{"op", "leaveRoom"}});
  EXPECT_EQ(handed.size(), 1u);
}

TEST_F(Recorder, AFloodOfPlacementsAndPausesCannotGrowTheRecordWithoutBound) {
  meet();
  for (int move = 1; move <= 300; ++move) {
    now += 100;
    place(*a, 3, 1, 0, move);
    call(*a, "EnemyPausedGame", {11}, "othersKept");
  }
  claim(*b);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].placements.size(), 64u);
  EXPECT_EQ(handed[0].happenings.size(), 257u);  // the victory claim is always kept
}

}  // namespace
}  // namespace roomservice::testing
