/*
 * Keeps one link to the room service and a state machine over it. A request checks the state,
 * sends a JSON object with an "op" and, for a join, moves to a waiting state; the answer comes
 * back through the transport's poll to handle(), which updates the state or the room view and then
 * tells the listener. The same poll sends heartbeats and notices silence. When the connection
 * ends, lost() returns to disconnected, from where connect() starts as a new player and
 * reconnect() resumes the session.
 */
#include "engine/net/room_client.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace proto = roomproto;
using json = nlohmann::json;

RoomClient::RoomClient(std::unique_ptr<RoomTransport> transport, RoomClientOptions options,
                       App& app)
    : transport_(std::move(transport)), options_(options), app_(&app) {
  hook_ = app_->onFrame(FramePhase::network, [this](double) { poll(); });
  // Virtual time must not jump past messages under way, nor past the next heartbeat.
  wakeSource_ = app_->addWakeSource([this]() -> std::optional<double> {
    if (transport_->busy()) return app_->time();
    if (!link_) return std::nullopt;
    // Whichever poll() must act on first: with the default 5 and 15 seconds, last sent at 100 and
    // last heard at 98 give min(105, 113) = 105, the next ping.
    return std::min(lastSent_ + options_.heartbeatSeconds, lastHeard_ + options_.timeoutSeconds);
  });
}

RoomClient::~RoomClient() {
  // The callbacks go first because they capture this. Dropping the link closes it without an
  // event, so the listener gets no onDisconnected() from here.
  app_->removeFrameHook(hook_);
  app_->removeWakeSource(wakeSource_);
  link_.reset();
}

int RoomClient::activePlayerCount() const {
  return static_cast<int>(std::count_if(room_.players.begin(), room_.players.end(),
                                        [](const RoomPlayer& p) { return p.active; }));
}

const PropertyValue* RoomClient::roomProperty(const std::string& name) const {
  auto it = room_.properties.find(name);
  return it == room_.properties.end() ? nullptr : &it->second;
}

bool RoomClient::connect(const std::string& address, const std::string& version) {
  if (state_ != RoomState::disconnected) return false;
  address_ = address;
  version_ = version;
  session_.clear();
  return open(false);
}

bool RoomClient::reconnect() {
  if (state_ != RoomState::disconnected || address_.empty()) return false;
  return open(true);
}

bool RoomClient::open(bool resume) {
  if (!resume) session_.clear();
  state_ = RoomState::connecting;
  linkOpen_ = false;
  byeCode_.clear();
  // Both clocks start now, so the timeout also covers a connection that never opens; times left
  // from an earlier link could end the new one at its first poll.
  lastSent_ = lastHeard_ = app_->time();
  RoomLinkEvents events;
  // The callbacks run from a later transport poll, so link_ is already set when this one sends the
  // hello.
  events.opened = [this] {
    linkOpen_ = true;
    json hello = {{"op", proto::op::hello}, {"version", version_}};
    if (!session_.empty()) hello["session"] = session_;
    send(hello);
  };
  events.message = [this](std::string text) {
    // Any text counts as a sign of life, even one that handle() cannot read; a pong has no other
    // effect.
    lastHeard_ = app_->time();
    handle(text);
  };
  events.closed = [this](std::string error) {
    if (!error.empty()) {
      std::string text = "SocketException: " + error;
      notify([&](RoomListener& l) { l.onTransportError(text); });
      return lost(text);
    }
    lost(byeCode_.empty() ? "closed" : "server: " + byeCode_);
  };
  link_ = transport_->connect(address_, std::move(events));
  return true;
}

void RoomClient::disconnect() {
  if (state_ == RoomState::disconnected) return;
  // close() raises no event, so lost() has to be called here.
  if (link_) link_->close();
  lost("client");
}

// Common end of a connection. The notice comes last: the state is disconnected by then, so a
// reconnect() called from onDisconnected() passes its state check. Of the room view only the
// player list is emptied; name and properties stay readable.
void RoomClient::lost(const std::string& cause) {
  // The link may be the caller (its closed event): it goes at the next poll, not here.
  if (link_) retired_.push_back(std::move(link_));
  linkOpen_ = false;
  state_ = RoomState::disconnected;
  room_.players.clear();
  cause_ = cause;
  log::info("room service disconnected: " + cause);
  notify([&](RoomListener& l) { l.onDisconnected(cause); });
}

void RoomClient::reportUnsendable() {
  std::string text = "Cannot send to: " + address_;
  notify([&](RoomListener& l) { l.onTransportError(text); });
}

// False means that nothing was sent and the listener was told through onTransportError(). Each
// message sent also puts off the next ping, since lastSent_ moves.
bool RoomClient::send(const json& message) {
  if (!link_ || !linkOpen_) return reportUnsendable(), false;
  link_->send(message.dump());
  lastSent_ = app_->time();
  return true;
}

bool RoomClient::joinLobby(const std::string& name, LobbyType type) {
  if (state_ != RoomState::connected && state_ != RoomState::inLobby) return false;
  if (!send({{"op", proto::op::joinLobby}, {"lobby", name}, {"type", proto::lobbyTypeText(type)}}))
    return false;
  // Set only after the send worked, so a failed send leaves the state as it was. A refusal by the
  // service returns to this state, connected or inLobby.
  beforeJoin_ = state_;
  state_ = RoomState::joiningLobby;
  return true;
}

bool RoomClient::leaveLobby() {
  if (state_ != RoomState::inLobby) return false;
  return send({{"op", proto::op::leaveLobby}});
}

bool RoomClient::joinRandomRoom(const RandomJoin& join) {
  if (state_ != RoomState::inLobby) return false;
  json m = {{"op", proto::op::joinRandom},
            {"maxPlayers", join.maxPlayers},
            {"mode", join.randomMatching ? "random" : "fill"}};
  if (!join.filter.empty()) m["filter"] = join.filter;
  if (!join.expected.empty()) m["expected"] = proto::writeProperties(join.expected);
  if (!send(m)) return false;
  // Keeps both the way back and the op: handleFailure() restores inLobby only for a refusal that
  // names this op.
  beforeJoin_ = state_;
  pendingJoin_ = proto::op::joinRandom;
  state_ = RoomState::joiningRoom;
  return true;
}

bool RoomClient::createRoom(const std::string& name, const RoomOptions& options) {
  if (state_ != RoomState::connected && state_ != RoomState::inLobby) return false;
  json m = {{"op", proto::op::createRoom},
            {"room", name},
            {"open", options.open},
            {"visible", options.visible},
            {"playerTtl", options.playerTtlMs},
            {"properties", proto::writeProperties(options.properties)},
            {"lobbyProperties", options.lobbyProperties}};
  if (options.maxPlayers > 0) m["maxPlayers"] = options.maxPlayers;
  if (!send(m)) return false;
  beforeJoin_ = state_;
  pendingJoin_ = proto::op::createRoom;
  state_ = RoomState::joiningRoom;
  return true;
}

bool RoomClient::joinRoom(const std::string& name) {
  if (state_ != RoomState::connected && state_ != RoomState::inLobby) return false;
  if (!send({{"op", proto::op::joinRoom}, {"room", name}})) return false;
  beforeJoin_ = state_;
  pendingJoin_ = proto::op::joinRoom;
  state_ = RoomState::joiningRoom;
  return true;
}

bool RoomClient::rejoinRoom(const std::string& name) {
  if (state_ != RoomState::connected && state_ != RoomState::inLobby) return false;
  if (!send({{"op", proto::op::rejoinRoom}, {"room", name}})) return false;
  beforeJoin_ = state_;
  pendingJoin_ = proto::op::rejoinRoom;
  state_ = RoomState::joiningRoom;
  return true;
}

bool RoomClient::leaveRoom(bool keepPlace) {
  if (state_ != RoomState::inRoom) return false;
  if (!send({{"op", proto::op::leaveRoom}, {"keep", keepPlace}})) return false;
  // The view keeps the room until roomLeft arrives, but calls and property changes are refused
  // from here on.
  state_ = RoomState::leavingRoom;
  return true;
}

// The local view is not touched here; it follows when propertiesChanged arrives.
bool RoomClient::setRoomProperties(const Properties& set, const std::vector<std::string>& remove) {
  if (state_ != RoomState::inRoom) return false;
  json properties = proto::writeProperties(set);
  // A null stands for removal. These are written last, so a name in both set and remove is
  // removed.
  for (const auto& name : remove) properties[name] = nullptr;
  return send({{"op", proto::op::setProperties}, {"properties", std::move(properties)}});
}

bool RoomClient::setRoomPropertiesIf(
    const Properties& set, const std::map<std::string, std::optional<PropertyValue>>& expected) {
  if (state_ != RoomState::inRoom) return false;
  // Starts as an object so that an empty map is sent as {} and not as null. A nullopt becomes
  // null, the mark for a property that must be absent.
  json wanted = json::object();
  for (const auto& [name, value] : expected) wanted[name] = value ? proto::toJson(*value) : json();
  return send({{"op", proto::op::setProperties},
               {"properties", proto::writeProperties(set)},
               {"expected", std::move(wanted)}});
}

bool RoomClient::setRoomOpen(bool open) {
  if (state_ != RoomState::inRoom) return false;
  return send({{"op", proto::op::setRoomFlags}, {"open", open}});
}

bool RoomClient::setRoomVisible(bool visible) {
  if (state_ != RoomState::inRoom) return false;
  return send({{"op", proto::op::setRoomFlags}, {"visible", visible}});
}

bool RoomClient::call(RoomTarget target, const std::string& name, json args) {
  if (state_ != RoomState::inRoom) {
    // Of the requests that need a room, only this one reports a missing connection to the
    // listener; in other states it just returns false.
    if (state_ == RoomState::disconnected) reportUnsendable();
    return false;
  }
  return send({{"op", proto::op::call},
               {"target", proto::targetText(target)},
               {"name", name},
               {"args", std::move(args)}});
}

void RoomClient::poll() {
  // Links dropped during an earlier event are freed here, when none of their callbacks is still
  // running.
  retired_.clear();
  transport_->poll();
  if (!link_) return;
  double now = app_->time();
  // Tested without asking for linkOpen_, so a connect that gets no answer ends here too.
  if (now - lastHeard_ >= options_.timeoutSeconds) {
    link_->close();
    return lost("timeout");
  }
  if (linkOpen_ && now - lastSent_ >= options_.heartbeatSeconds) send({{"op", proto::op::ping}});
}

namespace {

// The three readers below give the fallback for a missing key and for a value of the wrong type,
// where get() alone would throw: for "actor": "7", integer() returns 0.
std::string text(const json& m, const char* key) {
  auto it = m.find(key);
  return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int integer(const json& m, const char* key, int fallback = 0) {
  auto it = m.find(key);
  return it != m.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

bool flag(const json& m, const char* key, bool fallback) {
  auto it = m.find(key);
  return it != m.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

// A message the client cannot read is logged and skipped: the service is outside input too.
void RoomClient::handle(const std::string& raw) {
  json m = json::parse(raw, nullptr, false);
  if (m.is_discarded() || !m.is_object()) return log::warn("room service: unreadable message");
  std::string op = text(m, "op");
  if (op == proto::op::call) {
    auto args = m.find("args");
    notify([&](RoomListener& l) {
      l.onCall(integer(m, "from"), text(m, "name"),
               args != m.end() && args->is_array() ? *args : json::array());
    });
  } else if (op == proto::op::pong) {
  } else if (op == proto::op::welcome) {
    session_ = text(m, "session");
    state_ = RoomState::connected;
    notify([](RoomListener& l) { l.onConnectedToMaster(); });
  } else if (op == proto::op::lobbyJoined) {
    lobby_ = {text(m, "lobby"),
              proto::lobbyTypeFromText(text(m, "type")).value_or(LobbyType::standard)};
    state_ = RoomState::inLobby;
    notify([](RoomListener& l) { l.onJoinedLobby(); });
  } else if (op == proto::op::lobbyLeft) {
    state_ = RoomState::connected;
    notify([](RoomListener& l) { l.onLeftLobby(); });
  } else if (op == proto::op::roomCreated) {
    notify([](RoomListener& l) { l.onCreatedRoom(); });
  } else if (op == proto::op::roomJoined) {
    // Built aside and moved in whole, so nothing of the previous room remains. Unreadable
    // properties are logged and do not stop the entry.
    RoomView view;
    view.name = text(m, "room");
    view.rejoined = flag(m, "rejoined", false);
    view.actor = integer(m, "actor");
    view.maxPlayers = integer(m, "maxPlayers");
    view.open = flag(m, "open", true);
    view.visible = flag(m, "visible", true);
    std::string error;
    if (m.contains("properties") &&
        !proto::readProperties(m["properties"], view.properties, &error))
      log::warn("room service: room properties unreadable: " + error);
    if (m.contains("players") && m["players"].is_array())
      for (const auto& p : m["players"])
        if (p.is_object()) view.players.push_back({integer(p, "actor"), flag(p, "active", true)});
    room_ = std::move(view);
    state_ = RoomState::inRoom;
    notify([](RoomListener& l) { l.onJoinedRoom(); });
  } else if (op == proto::op::joinFailed) {
    handleFailure(m);
  } else if (op == proto::op::playerEntered) {
    int actor = integer(m, "actor");
    bool rejoined = flag(m, "rejoined", false);
    auto it = std::find_if(room_.players.begin(), room_.players.end(),
                           [&](const RoomPlayer& p) { return p.actor == actor; });
    // An actor already listed takes its entry back, with no second one added. If one of two
    // players drops out keeping its place, playerCount() stays 2 and activePlayerCount() falls to
    // 1; here it returns to 2.
    if (it == room_.players.end())
      room_.players.push_back({actor, true});
    else
      it->active = true;
    notify([&](RoomListener& l) { l.onPlayerEnteredRoom(actor, rejoined); });
  } else if (op == proto::op::playerLeft) {
    int actor = integer(m, "actor");
    bool keepsPlace = flag(m, "inactive", false);
    auto it = std::find_if(room_.players.begin(), room_.players.end(),
                           [&](const RoomPlayer& p) { return p.actor == actor; });
    if (it != room_.players.end()) {
      if (keepsPlace)
        it->active = false;
      else
        room_.players.erase(it);
    }
    notify([&](RoomListener& l) { l.onPlayerLeftRoom(actor, keepsPlace); });
  } else if (op == proto::op::propertiesChanged) {
    Properties set;
    std::vector<std::string> removed;
    if (m.contains("properties") && m["properties"].is_object())
      for (const auto& [name, value] : m["properties"].items()) {
        // Only integers and strings are taken as values; another type changes neither the view nor
        // the notice. A null is reported as removed even if the view did not hold the name.
        if (value.is_null()) {
          removed.push_back(name);
          room_.properties.erase(name);
        } else if (value.is_number_integer()) {
          set[name] = room_.properties[name] = value.get<std::int64_t>();
        } else if (value.is_string()) {
          set[name] = room_.properties[name] = value.get<std::string>();
        }
      }
    notify([&](RoomListener& l) { l.onRoomPropertiesChanged(set, removed); });
  } else if (op == proto::op::roomFlags) {
    // A flag missing from the message keeps its value, so changing one leaves the other alone. The
    // listener gets no notice of this.
    room_.open = flag(m, "open", room_.open);
    room_.visible = flag(m, "visible", room_.visible);
  } else if (op == proto::op::roomLeft) {
    room_.players.clear();
    state_ = RoomState::connected;
    notify([](RoomListener& l) { l.onLeftRoom(); });
    // The state is tested after the notice because the listener may have joined something or
    // disconnected in onLeftRoom().
    if (autoJoinLobby_ && lobby_ && state_ == RoomState::connected)
      joinLobby(lobby_->first, lobby_->second);
  } else if (op == proto::op::error) {
    std::string request = text(m, "request");
    if (request == proto::op::hello && text(m, "code") == proto::code::unknownSession) {
      // The kept place (and with it the session) is gone: carry on as a new player; a
      // re-entry then fails with noPlace.
      session_.clear();
      send({{"op", proto::op::hello}, {"version", version_}});
      return;
    }
    if (request == proto::op::hello) {
      // close() raises no event, so lost() gives the notice; the link, whose message event is
      // still running, is only retired.
      link_->close();
      return lost("refused: " + text(m, "code"));
    }
    if (request == proto::op::joinLobby && state_ == RoomState::joiningLobby) state_ = beforeJoin_;
    notify([&](RoomListener& l) { l.onRoomError(request, text(m, "code"), text(m, "message")); });
  } else if (op == proto::op::bye) {
    byeCode_ = text(m, "code");
  }
}

// The state goes back only if the refusal names the join under way. That happens before the
// notices, so that onJoinRandomFailed() can call createRoom(), which joiningRoom would refuse.
// Refusals of joinRoom and rejoinRoom share onJoinRoomFailed().
void RoomClient::handleFailure(const json& m) {
  std::string request = text(m, "request"), code = text(m, "code"), message = text(m, "message");
  if (state_ == RoomState::joiningRoom && request == pendingJoin_) state_ = beforeJoin_;
  if (request == proto::op::joinRandom)
    notify([&](RoomListener& l) { l.onJoinRandomFailed(code, message); });
  else if (request == proto::op::createRoom)
    notify([&](RoomListener& l) { l.onCreateRoomFailed(code, message); });
  else
    notify([&](RoomListener& l) { l.onJoinRoomFailed(code, message); });
}

}  // namespace engine
