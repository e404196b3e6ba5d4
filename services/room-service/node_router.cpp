#include "services/room-service/node_router.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "protocol/room_messages.h"
#include "services/room-service/room_filter.h"

namespace roomservice {

namespace proto = roomproto;
using json = nlohmann::json;

namespace {

constexpr std::size_t kMostCandidates = 8;  // rooms of other nodes one random join tries
constexpr std::size_t kMostHeld = 64;       // client messages held while a join is under way
constexpr std::int64_t kJoinTimeoutMs = 5000;

// The value of the first "op" in a message. For the hub's own messages that is the message's
// op (the hub writes keys in order and escapes quotes in values); for a client's it only
// chooses where the message goes, and whoever handles it reads it whole.
std::string_view sniffOp(std::string_view text) {
  constexpr std::string_view key = "\"op\":\"";
  auto at = text.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  auto end = text.find('"', at);
  return end == std::string_view::npos ? std::string_view() : text.substr(at, end - at);
}

Message make(const json& j) { return std::make_shared<const std::string>(j.dump()); }

Message failure(std::string_view request, std::string_view code, std::string_view message) {
  return make(
      {{"op", proto::op::joinFailed}, {"request", request}, {"code", code}, {"message", message}});
}

bool validName(const json& j) {
  return j.is_string() && !j.get_ref<const std::string&>().empty() &&
         j.get_ref<const std::string&>().size() <= proto::kMaxNameBytes;
}

}  // namespace

// The player's place in a room of another node.
struct NodeRouter::RemotePlace {
  std::string node, token, room;  // token: the session on that node
  LegId leg = 0;                  // 0: no leg open now
  bool active = false;            // playing in the room now
  bool keepOnLeave = false;       // its last leaveRoom asked to keep the place
  std::int64_t ttlMs = 0;
};

// A join being tried on other nodes, one room after another.
struct NodeRouter::Join {
  std::string op;  // the client's request
  std::vector<RoomDirectory::Found> left;
  std::string node, room;
  LegId leg = 0;
  bool reusesPlace = false;  // re-entering the player's own remote place
  std::string token;         // from the node's welcome
  std::int64_t deadline = 0;
  Message answer;  // given when no room works out
};

struct NodeRouter::Route final : PeerLink {
  NodeRouter* router = nullptr;
  PeerId id = 0;
  PeerLink* client = nullptr;  // nullptr: parked, the client is gone for now
  PeerId local = 0;            // this connection in the hub
  std::string token, version;  // from the hub's welcome
  bool inLobby = false, inLocalRoom = false;
  std::string lobby;
  proto::LobbyType lobbyType = proto::LobbyType::standard;
  std::unique_ptr<RemotePlace> remote;
  std::unique_ptr<Join> join;
  std::deque<std::string> held;
  std::int64_t parkedUntil = 0, lastPing = 0;
  // Messages went to the other node since the hub last heard of the client; the hub's pongs
  // to pings the router said for the client go nowhere.
  bool heard = false;
  int pongsToSwallow = 0;
  bool capturing = false, retired = false;
  std::vector<Message> captured;

  void deliver(const Message& m) override { router->fromHub(*this, m); }
  void end() override { router->hubEnded(*this); }
};

NodeRouter::NodeRouter(RoomHub& hub, RoomDirectory& directory, NodeLinks& links, NodeStats& stats,
                       Clock clock)
    : hub_(hub), directory_(directory), links_(links), stats_(stats), clock_(std::move(clock)) {
  links_.legText = [this](LegId leg, std::string_view text) { fromLeg(leg, text); };
  links_.legClosed = [this](LegId leg) { legGone(leg); };
}

NodeRouter::~NodeRouter() {
  links_.legText = nullptr;
  links_.legClosed = nullptr;
}

PeerId NodeRouter::attach(PeerLink& client) {
  bury();
  auto r = std::make_unique<Route>();
  r->router = this;
  r->id = nextRoute_++;
  r->client = &client;
  Route& placed = *(routes_[r->id] = std::move(r));
  placed.local = hub_.attach(placed);
  return placed.id;
}

void NodeRouter::receive(PeerId id, std::string_view text) {
  bury();
  auto it = routes_.find(id);
  if (it == routes_.end() || !it->second->client) return;
  Route& r = *it->second;
  if (r.join) {
    // Answers come in order: what the client says meanwhile waits for the join's end.
    if (r.held.size() < kMostHeld) r.held.emplace_back(text);
    return;
  }
  fromClient(r, text);
  orphans_.clear();
}

void NodeRouter::detach(PeerId id) {
  bury();
  auto it = routes_.find(id);
  if (it == routes_.end()) return;
  it->second->client = nullptr;
  clientGone(*it->second);
}

// --- From the client -----------------------------------------------------------------------

void NodeRouter::fromClient(Route& r, std::string_view text) {
  const std::string_view op = sniffOp(text);
  if (r.remote && r.remote->active && r.remote->leg) {
    if (op == proto::op::hello) return hub_.receive(r.local, text);
    r.heard = true;
    if (op == proto::op::ping) {
      hub_.receive(r.local, text);  // the client is alive here too
      r.heard = false;
      r.lastPing = clock_();
    }
    if (op == proto::op::leaveRoom) {
      json j = json::parse(text, nullptr, false);
      r.remote->keepOnLeave = flagField(j, "keep");
    }
    return links_.sendLeg(r.remote->leg, text);
  }
  if (op == proto::op::ping && r.remote && r.remote->leg) links_.sendLeg(r.remote->leg, text);
  if (!r.inLocalRoom && !r.version.empty()) {
    if (op == proto::op::joinRandom) return joinRandom(r, text);
    if (op == proto::op::joinRoom || op == proto::op::rejoinRoom) return joinByName(r, text, op);
    if (op == proto::op::createRoom) {
      json j = json::parse(text, nullptr, false);
      const std::string name =
          j.is_object() && j.contains("room") && validName(j["room"]) ? j["room"] : "";
      if (!name.empty() && !directory_.isLocal(r.version, name) && directory_.find(r.version, name))
        return toClient(r, failure(proto::op::createRoom, proto::code::nameTaken,
                                   "a room of that name exists"));
    }
  }
  hub_.receive(r.local, text);
}

void NodeRouter::joinRandom(Route& r, std::string_view text) {
  // The hub checks the request and looks at this node's rooms first.
  r.capturing = true;
  hub_.receive(r.local, text);
  r.capturing = false;
  std::vector<Message> answers = std::move(r.captured);
  r.captured.clear();
  auto passOn = [&] {
    for (const auto& m : answers) fromHub(r, m);
  };
  if (answers.size() != 1 || !r.inLobby) return passOn();
  json answer = json::parse(*answers[0], nullptr, false);
  if (textField(answer, "op") != proto::op::joinFailed ||
      textField(answer, "code") != proto::code::noMatch)
    return passOn();
  // Nothing here: the other nodes' rooms in the same lobby, by the same terms. The hub has
  // accepted the request, so its fields are of the right kinds.
  json j = json::parse(text, nullptr, false);
  std::string error;
  std::optional<RoomFilter> filter;
  RandomJoinTerms terms;
  if (j.contains("filter") && j["filter"].is_string()) {
    filter = RoomFilter::parse(j["filter"].get_ref<const std::string&>(), &error);
    if (!filter) return passOn();
    terms.filter = &*filter;
  }
  if (j.contains("expected") && !proto::readProperties(j["expected"], terms.expected, &error))
    return passOn();
  if (j.contains("maxPlayers") && j["maxPlayers"].is_number_integer())
    terms.maxPlayers = j["maxPlayers"].get<std::int64_t>();
  const bool fill = textField(j, "mode", "fill") != "random";
  auto found =
      directory_.candidates(r.version, r.lobby, r.lobbyType, terms, fill, kMostCandidates + 1);
  // Never back into the player's own kept place.
  if (r.remote)
    std::erase_if(found, [&](const RoomDirectory::Found& f) {
      return f.node == r.remote->node && f.listing.name == r.remote->room;
    });
  if (found.empty()) return passOn();
  if (found.size() > kMostCandidates) found.resize(kMostCandidates);
  r.join = std::make_unique<Join>();
  r.join->op = proto::op::joinRandom;
  r.join->left = std::move(found);
  r.join->answer = answers[0];
  tryNext(r);
}

void NodeRouter::joinByName(Route& r, std::string_view text, std::string_view op) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("room") || !validName(j["room"]))
    return hub_.receive(r.local, text);  // the hub answers what is wrong
  const std::string name = j["room"];
  if (r.remote && r.remote->room == name) {
    // Back into the player's kept place on another node.
    r.join = std::make_unique<Join>();
    r.join->op = std::string(op);
    r.join->reusesPlace = true;
    r.join->node = r.remote->node;
    r.join->room = name;
    r.join->token = r.remote->token;
    r.join->answer = failure(op, proto::code::noPlace, "no place kept in that room");
    r.join->deadline = clock_() + kJoinTimeoutMs;
    if (!r.remote->leg) {
      r.remote->leg = openLeg(r, r.remote->node);
      if (!r.remote->leg) return joinFailed(r, std::nullopt);
      links_.sendLeg(
          r.remote->leg,
          json{{"op", proto::op::hello}, {"version", r.version}, {"session", r.remote->token}}
              .dump());
    }
    r.join->leg = r.remote->leg;
    links_.sendLeg(r.join->leg, json{{"op", op}, {"room", name}}.dump());
    return;
  }
  std::optional<RoomDirectory::Found> found;
  if (directory_.isLocal(r.version, name) || !(found = directory_.find(r.version, name)))
    return hub_.receive(r.local, text);
  if (op == proto::op::rejoinRoom)
    return toClient(r, failure(op, proto::code::noPlace, "no place kept in that room"));
  r.join = std::make_unique<Join>();
  r.join->op = std::string(op);
  r.join->left = {*found};
  r.join->answer = failure(op, proto::code::unknownRoom, "no room of that name");
  tryNext(r);
}

// --- Joins on other nodes --------------------------------------------------------------------

LegId NodeRouter::openLeg(Route& r, const std::string& node) {
  auto address = directory_.linkAddress(node);
  if (!address) return 0;
  LegId leg = links_.openLeg(node, *address);
  byLeg_[leg] = &r;
  ++stats_.legsForwarded;
  return leg;
}

void NodeRouter::closeLeg(LegId leg) {
  if (!leg || !byLeg_.erase(leg)) return;
  --stats_.legsForwarded;
  links_.closeLeg(leg);
}

void NodeRouter::tryNext(Route& r) {
  Join& join = *r.join;
  while (!join.left.empty()) {
    RoomDirectory::Found next = std::move(join.left.front());
    join.left.erase(join.left.begin());
    LegId leg = openLeg(r, next.node);
    if (!leg) continue;
    join.leg = leg;
    join.node = next.node;
    join.room = next.listing.name;
    join.token.clear();
    join.deadline = clock_() + kJoinTimeoutMs;
    links_.sendLeg(leg, json{{"op", proto::op::hello}, {"version", r.version}}.dump());
    links_.sendLeg(leg, json{{"op", proto::op::joinRoom}, {"room", join.room}}.dump());
    return;
  }
  finishJoin(r, join.answer);
}

void NodeRouter::joinAnswer(Route& r, std::string_view text) {
  Join& join = *r.join;
  json m = json::parse(text, nullptr, false);
  if (!m.is_object() || !m.contains("op") || !m["op"].is_string()) {
    ++stats_.malformedFrames;
    spdlog::warn("rooms: skipped an unreadable answer from node {}", join.node);
    return;
  }
  const std::string op = m["op"];
  if (op == proto::op::welcome) {
    if (m.contains("session") && m["session"].is_string()) join.token = m["session"];
    return;
  }
  if (op == proto::op::roomJoined) {
    if (!join.reusesPlace) {
      if (join.token.empty()) return joinFailed(r, std::nullopt);
      // Entering another room gives up a kept place elsewhere.
      if (r.remote) closeLeg(r.remote->leg);
      r.remote = std::make_unique<RemotePlace>();
      r.remote->node = join.node;
      r.remote->token = join.token;
      r.remote->room = join.room;
      r.remote->leg = join.leg;
    }
    r.remote->active = true;
    r.remote->keepOnLeave = false;
    r.remote->ttlMs = m.contains("playerTtl") && m["playerTtl"].is_number_integer()
                          ? m["playerTtl"].get<std::int64_t>()
                          : 0;
    return finishJoin(r, std::make_shared<const std::string>(text));
  }
  if (op == proto::op::joinFailed || op == proto::op::error)
    return joinFailed(r, join.op == proto::op::joinRandom || op == proto::op::error
                             ? std::nullopt
                             : std::optional<Message>(std::make_shared<const std::string>(text)));
  // Anything else before the answer (a pong) is not the client's.
}

// The attempt did not work out: the next room for a random join, else the answer.
void NodeRouter::joinFailed(Route& r, std::optional<Message> answer) {
  Join& join = *r.join;
  if (join.reusesPlace) {
    // The place is gone on that node (or the node is).
    closeLeg(join.leg);
    r.remote.reset();
    return finishJoin(r, answer ? *answer : join.answer);
  }
  closeLeg(join.leg);
  join.leg = 0;
  if (answer) return finishJoin(r, *answer);
  tryNext(r);
}

void NodeRouter::finishJoin(Route& r, Message answer) {
  r.join.reset();
  toClient(r, answer);
  // What the client said meanwhile, in order (a message may start another join).
  while (!r.held.empty() && !r.join && r.client) {
    std::string next = std::move(r.held.front());
    r.held.pop_front();
    fromClient(r, next);
  }
}

// --- From the hub and from other nodes --------------------------------------------------------

void NodeRouter::fromHub(Route& r, const Message& m) {
  if (r.capturing) return r.captured.push_back(m);
  const std::string_view op = sniffOp(*m);
  if (op == proto::op::call) return toClient(r, m);
  if (op == proto::op::pong && r.pongsToSwallow > 0) return void(--r.pongsToSwallow);
  if (op == proto::op::welcome) {
    json j = json::parse(*m, nullptr, false);
    r.token = textField(j, "session");
    r.version = textField(j, "version");
    if (auto orphan = orphans_.find(r.token); orphan != orphans_.end()) {
      // The same player on a new connection: its place on the other node comes along.
      r.remote = std::move(orphan->second);
      orphans_.erase(orphan);
      if (!j.contains("keptRoom")) {
        j["keptRoom"] = r.remote->room;
        return toClient(r, make(j));
      }
    }
  } else if (op == proto::op::lobbyJoined) {
    json j = json::parse(*m, nullptr, false);
    r.inLobby = true;
    r.lobby = textField(j, "lobby");
    r.lobbyType = proto::lobbyTypeFromText(textField(j, "type")).value_or(r.lobbyType);
  } else if (op == proto::op::lobbyLeft) {
    r.inLobby = false;
  } else if (op == proto::op::roomJoined) {
    r.inLocalRoom = true;
    // Entering a room here gives up a kept place on another node.
    if (r.remote && !r.remote->active) {
      closeLeg(r.remote->leg);
      r.remote.reset();
    }
  } else if (op == proto::op::roomLeft) {
    r.inLocalRoom = false;
  }
  toClient(r, m);
}

void NodeRouter::hubEnded(Route& r) {
  // The hub has forgotten the connection (idle, flooding, or replaced by a reconnect with
  // the same session, which takes the remote place along through orphans_).
  r.local = 0;
  if (r.join) {
    if (!r.join->reusesPlace) closeLeg(r.join->leg);
    r.join.reset();
  }
  if (r.remote) {
    closeLeg(r.remote->leg);
    r.remote->leg = 0;
    r.remote->active = false;
    if (!r.token.empty()) orphans_[r.token] = std::move(r.remote);
    r.remote.reset();
  }
  if (PeerLink* client = std::exchange(r.client, nullptr)) client->end();
  retire(r);
}

void NodeRouter::fromLeg(LegId leg, std::string_view text) {
  auto it = byLeg_.find(leg);
  if (it == byLeg_.end()) return;
  Route& r = *it->second;
  if (r.join && r.join->leg == leg) return joinAnswer(r, text);
  if (!r.remote || r.remote->leg != leg) return;
  const std::string_view op = sniffOp(text);
  if (op == proto::op::call) return toClient(r, std::make_shared<const std::string>(text));
  if (op == proto::op::pong || op == proto::op::welcome) return;
  json m = json::parse(text, nullptr, false);
  if (!m.is_object() || !m.contains("op") || !m["op"].is_string()) {
    ++stats_.malformedFrames;
    spdlog::warn("rooms: skipped an unreadable message from node {}", r.remote->node);
    return;
  }
  if (op == proto::op::roomLeft) {
    r.remote->active = false;
    if (!r.remote->keepOnLeave || r.remote->ttlMs <= 0) {
      closeLeg(r.remote->leg);
      r.remote.reset();
    }
  }
  toClient(r, std::make_shared<const std::string>(text));
}

void NodeRouter::legGone(LegId leg) {
  auto it = byLeg_.find(leg);
  if (it == byLeg_.end()) return;
  Route& r = *it->second;
  byLeg_.erase(it);
  --stats_.legsForwarded;
  if (r.join && r.join->leg == leg) {
    r.join->leg = 0;
    if (r.remote && r.remote->leg == leg) r.remote->leg = 0;
    return joinFailed(r, std::nullopt);
  }
  if (!r.remote || r.remote->leg != leg) return;
  r.remote->leg = 0;
  if (r.remote->active) {
    // The room's node ended the player's leg, or went: as on one node, the connection ends
    // and the client's reconnection path follows.
    r.remote->active = false;
    spdlog::info("rooms: the link to node {} of room {} is gone: closing connection {}",
                 r.remote->node, r.remote->room, r.id);
    endClient(r);
  }
}

void NodeRouter::toClient(Route& r, const Message& m) {
  if (r.client) r.client->deliver(m);
}

// --- Connections that go -----------------------------------------------------------------------

void NodeRouter::clientGone(Route& r) {
  if (r.join) {
    if (!r.join->reusesPlace) closeLeg(r.join->leg);
    r.join.reset();
  }
  r.held.clear();
  if (r.remote && r.remote->ttlMs > 0 && r.local) {
    // The player keeps its place there: the leg goes (that node keeps the place for the
    // room's keep time) and this node keeps the session for as long.
    closeLeg(r.remote->leg);
    r.remote->leg = 0;
    r.remote->active = false;
    r.parkedUntil = clock_() + r.remote->ttlMs + 2000;
    r.lastPing = clock_();
    return;
  }
  if (r.remote) closeLeg(r.remote->leg);
  if (r.local) hub_.detach(std::exchange(r.local, 0));
  retire(r);
}

void NodeRouter::endClient(Route& r) {
  PeerLink* client = std::exchange(r.client, nullptr);
  clientGone(r);
  if (client) client->end();
}

void NodeRouter::retire(Route& r) {
  if (r.retired) return;
  r.retired = true;
  // A route's only legs are its join's and its place's.
  if (r.join) closeLeg(r.join->leg);
  if (r.remote) closeLeg(r.remote->leg);
  auto it = routes_.find(r.id);
  if (it != routes_.end()) {
    retired_.push_back(std::move(it->second));
    routes_.erase(it);
  }
}

void NodeRouter::bury() { retired_.clear(); }

void NodeRouter::tick() {
  bury();
  const std::int64_t now = clock_();
  std::vector<Route*> due;
  for (auto& [id, r] : routes_)
    if ((!r->client && r->parkedUntil <= now) || (r->join && r->join->deadline <= now))
      due.push_back(r.get());
  for (Route* r : due) {
    if (!r->client) {
      if (r->remote) closeLeg(r->remote->leg);
      if (r->local) hub_.detach(std::exchange(r->local, 0));
      retire(*r);
    } else if (r->join) {
      spdlog::info("rooms: node {} did not answer a join in time", r->join->node);
      joinFailed(*r, std::nullopt);
    }
  }
  // The hub ends connections it hears nothing from: it hears of parked sessions, and of
  // clients whose messages all went to another node, as if they had pinged, well within
  // its idle timeout.
  const std::int64_t touchMs =
      std::min<std::int64_t>(5000, hub_.settings().idleTimeoutSeconds * 1000 / 3);
  for (auto& [id, r] : routes_)
    if (r->local && (!r->client || r->heard) && now - r->lastPing >= touchMs) {
      r->lastPing = now;
      r->heard = false;
      if (r->client) ++r->pongsToSwallow;
      hub_.receive(r->local, R"({"op":"ping"})");
    }
  orphans_.clear();
}

void NodeRouter::nodeGone(const std::string& node) {
  links_.dropNode(node);
  // Kept places there are gone with it.
  for (auto& [id, r] : routes_)
    if (r->remote && r->remote->node == node && !r->remote->leg && !r->join) r->remote.reset();
}

}  // namespace roomservice
