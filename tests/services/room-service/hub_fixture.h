// A RoomHub on a hand-moved clock with recording connections, for the service's tests.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/room-service/room_hub.h"

namespace roomservice::testing {

using nlohmann::json;

struct RecordingLink final : PeerLink {
  std::vector<json> got;
  bool ended = false;
  void deliver(const Message& m) override { got.push_back(json::parse(*m)); }
  void end() override { ended = true; }
};

class HubTest : public ::testing::Test {
 protected:
  struct Client {
    RecordingLink link;
    PeerId id = 0;
    std::string session;
  };

  void SetUp() override { makeHub(); }
  void makeHub() {
    hub = std::make_unique<RoomHub>(settings, [this] { return now; });
  }

  // A connection that has said hello (with `session` to resume one).
  Client& connect(const std::string& version = "44", const std::string& session = "") {
    Client& c = clients.emplace_back();
    c.id = hub->attach(c.link);
    json hello = {{"op", "hello"}, {"version", version}};
    if (!session.empty()) hello["session"] = session;
    send(c, hello);
    json welcome = next(c, "welcome");
    c.session = welcome.value("session", "");
    return c;
  }
  void send(Client& c, const json& j) { hub->receive(c.id, j.dump()); }
  // Takes the first message with `op` out of what the client got; fails the test if none.
  json next(Client& c, const std::string& op) {
    for (auto it = c.link.got.begin(); it != c.link.got.end(); ++it)
      if ((*it)["op"] == op) {
        json j = *it;
        c.link.got.erase(it);
        return j;
      }
    ADD_FAILURE() << "no " << op << " in " << json(c.link.got).dump();
    return json::object();
  }
  std::vector<json> take(Client& c) { return std::exchange(c.link.got, {}); }

  void enterLobby(Client& c) {
    send(c, {{"op", "joinLobby"}, {"lobby", "gameLobby"}, {"type", "sql"}});
    next(c, "lobbyJoined");
  }
  // A ranked-style room: "C0" rating, "C1" mode, both listed, two players, 20 s kept place.
  void createRoom(Client& c, const std::string& name, std::int64_t rating, std::int64_t mode) {
    enterLobby(c);
    send(c, {{"op", "createRoom"},
             {"room", name},
             {"maxPlayers", 2},
             {"playerTtl", 20000},
             {"properties", {{"C0", rating}, {"C1", mode}}},
             {"lobbyProperties", {"C0", "C1"}}});
    next(c, "roomCreated");
    next(c, "roomJoined");
  }
  static std::string rankedFilter(int rating, int diff, int mode) {
    return "C0 > " + std::to_string(rating - diff) + " AND C0 < " + std::to_string(rating + diff) +
           " AND C1 = " + std::to_string(mode);
  }

  std::int64_t now = 1000;
  RoomSettings settings;
  std::unique_ptr<RoomHub> hub;
  std::deque<Client> clients;
};

}  // namespace roomservice::testing
