// The room service without its network: version realms, lobbies, rooms, players and their
// kept places, properties and remote calls. The WebSocket front (websocket_front.h) and the
// in-process transport of the tests (in_process_rooms.h) feed it the same JSON messages.
//
// A connection is attached with a PeerLink, the hub's only way back to it. Every message
// from a connection goes through receive(): it is checked (size, rate, JSON, fields, that
// the sender may do it) and either acted on or answered with an "error" or "joinFailed"
// message; nothing a client sends can stop the hub or touch a room the client is not in.
// The hub stamps every call and property change with the sender's actor number.
//
// Time comes from the clock given at construction (milliseconds, never going back); tick()
// ends idle connections and the places of players who did not return in time.
//
// Single-threaded: every call, and every PeerLink callback it makes, happens on the thread
// that drives the hub.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/room-service/room_listing.h"
#include "services/room-service/room_observer.h"
#include "services/room-service/room_settings.h"

namespace roomservice {

using PeerId = std::uint64_t;
using Message = std::shared_ptr<const std::string>;

class PeerLink {
 public:
  virtual ~PeerLink() = default;
  // Queues one message for the connection.
  virtual void deliver(const Message& message) = 0;
  // Asks the connection to close once what was delivered is sent. The hub has already
  // forgotten the peer; it must not be called back from inside end().
  virtual void end() = 0;
};

// Where a connection's messages go: the hub itself, or, on a node of several, the router
// that forwards some of them to the node holding the player's room (node_router.h).
class PeerEntry {
 public:
  virtual ~PeerEntry() = default;
  virtual PeerId attach(PeerLink& link) = 0;
  virtual void receive(PeerId peer, std::string_view text) = 0;
  virtual void detach(PeerId peer) = 0;
};

struct HubStats {
  std::size_t connections = 0, sessions = 0, rooms = 0;
  std::uint64_t messages = 0;  // received since the start
};

class RoomHub final : public PeerEntry {
 public:
  using Clock = std::function<std::int64_t()>;
  RoomHub(RoomSettings settings, Clock clock);
  ~RoomHub();
  RoomHub(const RoomHub&) = delete;
  RoomHub& operator=(const RoomHub&) = delete;

  // A new connection. `link` must stay valid until detach() or its end().
  PeerId attach(PeerLink& link) override;
  // One text message from the connection; unknown ids are ignored.
  void receive(PeerId peer, std::string_view text) override;
  // The connection is gone (closed or broken). A player in a room keeps the place for the
  // room's keep time. Unknown ids are ignored.
  void detach(PeerId peer) override;
  // Ends idle connections and expired places; call a few times a second.
  void tick();

  // Tells `observer` (nullptr: nobody) of every room's life from now on; it must outlive
  // the hub or be replaced first.
  void observe(RoomObserver* observer);
  // Tells `watcher` (nullptr: nobody) of every room's listing from now on: created, its
  // places, flags or listed properties changed, gone.
  void watchListings(ListingWatcher* watcher);

  HubStats stats() const;
  const RoomSettings& settings() const { return settings_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  RoomSettings settings_;
};

}  // namespace roomservice
