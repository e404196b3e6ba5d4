// The client's connection to the realtime room service: connect with a version text, enter
// a lobby, join a random room through a filter, create, join and re-enter rooms by name,
// room properties, remote calls, leave with or without keeping the place, reconnect.
//
// Every request is sent at once and answered later: the notices (RoomListener) arrive from
// the network phase of the App's frame, on the main thread, like HTTP answers. The client
// keeps a view of the room it is in (name, players, properties, flags) that the notices
// keep current; the notice of a change comes after the view has changed.
//
// The transport is a WebSocket (websocket_room_transport.h) or, in tests, the room hub in
// the same process (services/room-service/in_process_rooms.h).
//
//   rooms.setListener(this);
//   rooms.connect("ws://127.0.0.1:8081/", "44");   // -> onConnectedToMaster()
//   rooms.joinLobby("gameLobby", LobbyType::sql);   // -> onJoinedLobby()
//   rooms.joinRandomRoom({.filter = "C0 > 1450 AND C0 < 1550 AND C1 = 0", .maxPlayers = 2});
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "protocol/room_messages.h"

namespace engine {

using roomproto::LobbyType;
using roomproto::Properties;
using roomproto::PropertyValue;
using RoomTarget = roomproto::Target;

// One connection's pipe of text messages. Destroying it closes it without further events.
class RoomLink {
 public:
  virtual ~RoomLink() = default;
  virtual void send(std::string text) = 0;
  // Closes the connection; no event follows.
  virtual void close() = 0;
};

struct RoomLinkEvents {
  std::function<void()> opened;
  std::function<void(std::string)> message;
  // The connection ended: "" when the other side closed it, else what broke.
  std::function<void(std::string error)> closed;
};

class RoomTransport {
 public:
  virtual ~RoomTransport() = default;
  // Starts connecting to `address`; events come from poll(), never from inside connect().
  virtual std::unique_ptr<RoomLink> connect(const std::string& address, RoomLinkEvents events) = 0;
  // Moves connections forward without blocking and runs their events.
  virtual void poll() = 0;
  // Something is under way that the next poll may finish (virtual time must not jump past it).
  virtual bool busy() const = 0;
};

enum class RoomState {
  disconnected,
  connecting,  // transport and hello under way
  connected,   // to the service ("master"), in no lobby and no room
  joiningLobby,
  inLobby,
  joiningRoom,  // a join, random join, rejoin or create is under way
  inRoom,
  leavingRoom,
};

struct RoomPlayer {
  int actor = 0;
  bool active = true;  // false: dropped out, keeping its place
};

struct RoomOptions {
  int maxPlayers = 0;   // 0: the service's largest
  bool open = true;     // others may join
  bool visible = true;  // random joins may find it
  int playerTtlMs = 0;  // how long a dropped player keeps its place
  Properties properties;
  std::vector<std::string> lobbyProperties;  // the properties lobby filters see
};

struct RandomJoin {
  std::string filter;          // for lobbies of type sql
  Properties expected;         // for default lobbies: equal listed properties
  int maxPlayers = 0;          // 0: any
  bool randomMatching = true;  // false: the oldest matching room
};

// Notices of the room service; every one has an empty default.
class RoomListener {
 public:
  virtual ~RoomListener() = default;
  virtual void onConnectedToMaster() {}
  virtual void onJoinedLobby() {}
  virtual void onLeftLobby() {}
  // `code` is one of the service's codes (noMatch, badFilter, ...; docs/room-service.md).
  virtual void onJoinRandomFailed(const std::string& code, const std::string& message) {}
  virtual void onCreatedRoom() {}
  virtual void onCreateRoomFailed(const std::string& code, const std::string& message) {}
  // First entry and re-entry alike; RoomClient::rejoined() tells them apart.
  virtual void onJoinedRoom() {}
  virtual void onJoinRoomFailed(const std::string& code, const std::string& message) {}
  virtual void onLeftRoom() {}
  // `rejoined`: the player took back its kept place.
  virtual void onPlayerEnteredRoom(int actor, bool rejoined) {}
  // `keepsPlace`: the player dropped out (or left keeping its place) and may come back
  // within the room's keep time; otherwise it is gone for good.
  virtual void onPlayerLeftRoom(int actor, bool keepsPlace) {}
  virtual void onRoomPropertiesChanged(const Properties& set,
                                       const std::vector<std::string>& removed) {}
  // A remote call, with the sender's actor number as the service stamped it.
  virtual void onCall(int from, const std::string& name, const nlohmann::json& args) {}
  // A refused request (docs/room-service.md lists the codes).
  virtual void onRoomError(const std::string& request, const std::string& code,
                           const std::string& message) {}
  // Transport trouble, before onDisconnected: "SocketException: <reason>" when the
  // connection broke, "Cannot send to: <address>" for a send without a connection.
  virtual void onTransportError(const std::string& text) {}
  // The connection is gone. `cause`: "client" (disconnect()), "timeout", "refused: <code>",
  // "server: <code>" (the service ended it), "closed" (closed without a word), or
  // "SocketException: <reason>".
  virtual void onDisconnected(const std::string& cause) {}
};

struct RoomClientOptions {
  double heartbeatSeconds = 5;  // a ping after this long without sending
  double timeoutSeconds = 15;   // nothing heard this long: the connection counts as lost
};

class RoomClient : public Service {
 public:
  // Registers itself in the network phase of `app`, which must outlive it.
  explicit RoomClient(std::unique_ptr<RoomTransport> transport, RoomClientOptions options = {},
                      App& app = engine::app());
  ~RoomClient() override;
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // The listener (may be nullptr); it must outlive its registration.
  void setListener(RoomListener* listener) { listener_ = listener; }

  // Requests. Each returns false, and sends nothing, when the state does not allow it.
  bool connect(const std::string& address, const std::string& version);
  // Connects again as the same player (the service's session), to re-enter a kept place.
  bool reconnect();
  void disconnect();
  bool joinLobby(const std::string& name, LobbyType type);
  bool leaveLobby();
  bool joinRandomRoom(const RandomJoin& join);
  bool createRoom(const std::string& name, const RoomOptions& options);
  bool joinRoom(const std::string& name);
  bool rejoinRoom(const std::string& name);
  bool leaveRoom(bool keepPlace);
  bool setRoomProperties(const Properties& set, const std::vector<std::string>& remove = {});
  // Sets them only if the named properties hold these values now (nullopt: absent);
  // otherwise the service answers onRoomError(..., "expectationFailed", ...).
  bool setRoomPropertiesIf(const Properties& set,
                           const std::map<std::string, std::optional<PropertyValue>>& expected);
  bool setRoomOpen(bool open);
  bool setRoomVisible(bool visible);
  bool call(RoomTarget target, const std::string& name,
            nlohmann::json args = nlohmann::json::array());
  // After leaving a room, enter the last lobby again by itself (default on).
  void setAutoJoinLobby(bool on) { autoJoinLobby_ = on; }

  // The view.
  RoomState state() const { return state_; }
  bool isConnected() const { return state_ >= RoomState::connected; }
  bool inLobby() const { return state_ == RoomState::inLobby; }
  bool inRoom() const { return state_ == RoomState::inRoom; }
  const std::string& roomName() const { return room_.name; }
  bool rejoined() const { return room_.rejoined; }
  int localActor() const { return room_.actor; }
  const std::vector<RoomPlayer>& players() const { return room_.players; }
  int playerCount() const { return static_cast<int>(room_.players.size()); }  // kept places too
  int activePlayerCount() const;
  int maxPlayers() const { return room_.maxPlayers; }
  bool roomOpen() const { return room_.open; }
  bool roomVisible() const { return room_.visible; }
  const Properties& roomProperties() const { return room_.properties; }
  const PropertyValue* roomProperty(const std::string& name) const;
  const std::string& lastDisconnectCause() const { return cause_; }

 private:
  struct RoomView {
    std::string name;
    bool rejoined = false;
    int actor = 0, maxPlayers = 0;
    bool open = true, visible = true;
    Properties properties;
    std::vector<RoomPlayer> players;
  };

  bool open(bool resume);
  bool send(const nlohmann::json& message);
  void reportUnsendable();
  void handle(const std::string& text);
  void handleFailure(const nlohmann::json& m);
  void lost(const std::string& cause);
  void poll();
  template <class F>
  void notify(F&& f) {
    if (listener_) f(*listener_);
  }

  std::unique_ptr<RoomTransport> transport_;
  std::unique_ptr<RoomLink> link_;
  std::vector<std::unique_ptr<RoomLink>> retired_;  // closed during an event; freed next poll
  RoomClientOptions options_;
  App* app_;
  int hook_ = 0, wakeSource_ = 0;
  RoomListener* listener_ = nullptr;

  RoomState state_ = RoomState::disconnected;
  RoomState beforeJoin_ = RoomState::connected;  // where a refused join returns to
  std::string pendingJoin_;                      // the op under way in joiningRoom
  std::string address_, version_, session_, cause_, byeCode_;
  bool linkOpen_ = false;
  bool autoJoinLobby_ = true;
  std::optional<std::pair<std::string, LobbyType>> lobby_;  // the last lobby entered
  double lastSent_ = 0, lastHeard_ = 0;
  RoomView room_;
};

}  // namespace engine
