// Lobbies, random joins with filters, rooms by name, flags and version texts.
#include "tests/services/room-service/hub_fixture.h"

namespace roomservice::testing {
namespace {

using MatchmakingTest = HubTest;

// One room and one search for it: the search asks for ratings within diff of searcherRating and
// for the same mode, and found says whether it must land in the room.
struct SearchCase {
  std::int64_t roomRating, roomMode;
  int searcherRating, diff, searcherMode;
  bool found;
};

// Both ends of the window are exclusive. A searcher at 1500 with diff 50 sends "C0 > 1450 AND C0 <
// 1550 AND C1 = 0", so 1451 and 1549 match while 1450 and 1550 do not.
TEST_F(MatchmakingTest, RatingWindowsFindExactlyTheRoomsInsideThem) {
  const SearchCase cases[] = {
      {1500, 0, 1500, 50, 0, true},
      {1451, 0, 1500, 50, 0, true},
      {1549, 0, 1500, 50, 0, true},
      {1450, 0, 1500, 50, 0, false},
      {1550, 0, 1500, 50, 0, false},
      {1401, 0, 1500, 100, 0, true},
      {1599, 0, 1500, 100, 0, true},
      {1400, 0, 1500, 100, 0, false},
      {1001, 0, 1500, 500, 0, true},
      {1999, 0, 1500, 500, 0, true},
      {1000, 0, 1500, 500, 0, false},
      {2000, 0, 1500, 500, 0, false},
      {1501, 0, 2500, 1000, 0, true},
      {3499, 0, 2500, 1000, 0, true},
      {1500, 0, 2500, 1000, 0, false},
      // Ranked never meets arena, and the reverse.
      {1500, 1, 1500, 50, 0, false},
      {1500, 0, 1500, 1000, 1, false},
      {1500, 1, 1500, 50, 1, true},
  };
  for (const auto& c : cases) {
    clients.clear();
    // A fresh hub for each case frees the name "7-1" and leaves no earlier room that could match
    // by mistake.
    makeHub();
    Client& creator = connect();
    createRoom(creator, "7-1", c.roomRating, c.roomMode);
    // The creator's reference survives this call because the fixture keeps its clients in a deque,
    // where adding at the end moves no element.
    Client& searcher = connect();
    enterLobby(searcher);
    send(searcher, {{"op", "joinRandom"},
                    {"filter", rankedFilter(c.searcherRating, c.diff, c.searcherMode)},
                    {"maxPlayers", 2},
                    {"mode", "random"}});
    auto got = take(searcher);
    // Exactly one answer may come, and the check must stop the test here because got[0] is read
    // next.
    ASSERT_EQ(got.size(), 1u);
    SCOPED_TRACE("room " + std::to_string(c.roomRating) + "/" + std::to_string(c.roomMode) +
                 " searcher " + std::to_string(c.searcherRating) + "±" + std::to_string(c.diff));
    if (c.found) {
      EXPECT_EQ(got[0]["op"], "roomJoined");
      EXPECT_EQ(got[0]["room"], "7-1");
      // Actor numbers follow the order of joining: the creator has 1, so the searcher gets 2.
      EXPECT_EQ(got[0]["actor"], 2);
      EXPECT_EQ(got[0]["players"].size(), 2u);
      EXPECT_EQ(next(creator, "playerEntered")["actor"], 2);
    } else {
      EXPECT_EQ(got[0]["op"], "joinFailed");
      EXPECT_EQ(got[0]["code"], "noMatch");
    }
  }
}

TEST_F(MatchmakingTest, FiltersSeeOnlyListedPropertiesAndBadFiltersAreAnswered) {
  Client& creator = connect();
  enterLobby(creator);
  // "secret" is a property of the room but is not in lobbyProperties. A filter on it therefore
  // finds no match, even though the value is equal.
  send(creator, {{"op", "createRoom"},
                 {"room", "a"},
                 {"properties", {{"C0", 1500}, {"secret", 1}}},
                 {"lobbyProperties", {"C0"}}});
  next(creator, "roomJoined");
  Client& searcher = connect();
  enterLobby(searcher);
  send(searcher, {{"op", "joinRandom"}, {"filter", "secret = 1"}});
  EXPECT_EQ(next(searcher, "joinFailed")["code"], "noMatch");
  send(searcher, {{"op", "joinRandom"}, {"filter", "C0 > AND"}});
  json bad = next(searcher, "joinFailed");
  EXPECT_EQ(bad["code"], "badFilter");
  // The message gives the position of the fault counted from zero: in "C0 > AND" the unexpected
  // AND starts at 5.
  EXPECT_NE(bad["message"].get<std::string>().find("at 5"), std::string::npos);
  send(searcher, {{"op", "joinRandom"}, {"filter", 12}});
  EXPECT_EQ(next(searcher, "joinFailed")["code"], "badFilter");
  // The same searcher gets in with a good filter, so the refusals above came from the filters, and
  // none of them cost it its place in the lobby.
  send(searcher, {{"op", "joinRandom"}, {"filter", "C0 = 1500"}});
  EXPECT_EQ(next(searcher, "roomJoined")["room"], "a");
}

// A lobby joined without a type compares the "expected" properties for equality. It answers a
// filter with badFilter even when the filter is well formed and would fit the room.
TEST_F(MatchmakingTest, DefaultLobbiesMatchByEqualPropertiesAndRefuseFilters) {
  Client& creator = connect();
  send(creator, {{"op", "joinLobby"}, {"lobby", "plain"}});
  next(creator, "lobbyJoined");
  send(creator,
       {{"op", "createRoom"}, {"properties", {{"map", "x"}}}, {"lobbyProperties", {"map"}}});
  // No name was given, so the service makes one up and the creator learns it from roomCreated.
  std::string generated = next(creator, "roomCreated")["room"];
  EXPECT_FALSE(generated.empty());
  Client& searcher = connect();
  send(searcher, {{"op", "joinLobby"}, {"lobby", "plain"}});
  next(searcher, "lobbyJoined");
  send(searcher, {{"op", "joinRandom"}, {"filter", "map = 'x'"}});
  EXPECT_EQ(next(searcher, "joinFailed")["code"], "badFilter");
  send(searcher, {{"op", "joinRandom"}, {"expected", {{"map", "y"}}}});
  EXPECT_EQ(next(searcher, "joinFailed")["code"], "noMatch");
  send(searcher, {{"op", "joinRandom"}, {"expected", {{"map", "x"}}}});
  EXPECT_EQ(next(searcher, "roomJoined")["room"], generated);
}

TEST_F(MatchmakingTest, ClosedInvisibleAndFullRoomsAreNotJoined) {
  Client& creator = connect();
  createRoom(creator, "r", 1500, 0);
  Client& other = connect();
  enterLobby(other);
  // Empties the inbox and returns the first answer; at() throws if none came, where an index would
  // read past the end.
  auto search = [&] {
    send(other, {{"op", "joinRandom"}, {"filter", "C1 = 0"}});
    return take(other).at(0);
  };
  send(creator, {{"op", "setRoomFlags"}, {"visible", false}});
  EXPECT_EQ(next(creator, "roomFlags")["visible"], false);
  EXPECT_EQ(search()["code"], "noMatch");
  // Visible again but closed, so only the open flag can be what keeps the search out. A join by
  // name gets the more exact roomClosed.
  send(creator, {{"op", "setRoomFlags"}, {"visible", true}, {"open", false}});
  EXPECT_EQ(search()["code"], "noMatch");
  send(other, {{"op", "joinRoom"}, {"room", "r"}});
  EXPECT_EQ(next(other, "joinFailed")["code"], "roomClosed");
  send(creator, {{"op", "setRoomFlags"}, {"open", true}});
  // This second player fills the room, which createRoom made for two; the third client is then
  // refused as roomFull.
  send(other, {{"op", "joinRoom"}, {"room", "r"}});
  next(other, "roomJoined");
  Client& third = connect();
  send(third, {{"op", "joinRoom"}, {"room", "r"}});
  EXPECT_EQ(next(third, "joinFailed")["code"], "roomFull");
  send(third, {{"op", "joinRoom"}, {"room", "nowhere"}});
  EXPECT_EQ(next(third, "joinFailed")["code"], "unknownRoom");
  // Joining by name needed no lobby, but a random join does, and this client never entered one.
  send(third, {{"op", "joinRandom"}});
  EXPECT_EQ(next(third, "joinFailed")["code"], "notInLobby");
  // A refused createRoom is answered with joinFailed too, not with a message of its own.
  send(third, {{"op", "createRoom"}, {"room", "r"}});
  EXPECT_EQ(next(third, "joinFailed")["code"], "nameTaken");
}

TEST_F(MatchmakingTest, OnlyEqualVersionTextsMeet) {
  Client& creator = connect("44");
  createRoom(creator, "r", 1500, 0);
  Client& older = connect("43");
  enterLobby(older);
  // The filter fits the room and the lobby has the same name, so the version text alone keeps the
  // two apart. Joining by name gives unknownRoom, as if the room did not exist.
  send(older, {{"op", "joinRandom"}, {"filter", "C1 = 0"}});
  EXPECT_EQ(next(older, "joinFailed")["code"], "noMatch");
  send(older, {{"op", "joinRoom"}, {"room", "r"}});
  EXPECT_EQ(next(older, "joinFailed")["code"], "unknownRoom");
  // The same name is free in the other version's realm.
  send(older, {{"op", "createRoom"}, {"room", "r"}});
  next(older, "roomCreated");
  // A session of one version is not resumed under another.
  Client& mixed = clients.emplace_back();
  // Attached by hand because connect() waits for a welcome and would fail the test on the refusal
  // expected here.
  mixed.id = hub->attach(mixed.link);
  send(mixed, {{"op", "hello"}, {"version", "43"}, {"session", creator.session}});
  EXPECT_EQ(next(mixed, "error")["code"], "unknownSession");
}

TEST_F(MatchmakingTest, FillModeTakesTheOldestMatchingRoom) {
  // The rooms are alike in all but name and age, so only age can decide. Sorting by name would
  // give "mid" instead.
  for (const char* name : {"old", "mid", "new"}) createRoom(connect(), name, 1500, 0);
  Client& searcher = connect();
  enterLobby(searcher);
  // No mode is sent, so this also shows that filling the oldest room is the default.
  send(searcher, {{"op", "joinRandom"}, {"filter", "C1 = 0"}});
  EXPECT_EQ(next(searcher, "roomJoined")["room"], "old");
}

}  // namespace
}  // namespace roomservice::testing
