// The room service's network front: WebSocket (websocket_wire.h) over non-blocking sockets
// on one epoll loop, feeding a RoomHub. Each connection reads text messages (frames beyond a
// hard bound of four times the hub's message limit close it with 1009; the hub answers
// smaller oversized ones itself), writes what the hub delivers in order, and is closed when
// it falls too far behind on reading or when the hub ends it (idle and half-open connections
// among them). The hub's tick runs four times a second. A turn of the loop handles what has
// arrived, then sends what each connection was given during the turn in one send.
//
// One thread runs everything: run() blocks on it; stop() may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/room-service/node_stats.h"
#include "services/room-service/room_hub.h"
#include "services/room-service/room_observer.h"
#include "services/room-service/room_settings.h"

namespace roomservice {

class WebSocketFront {
 public:
  explicit WebSocketFront(RoomSettings settings);
  ~WebSocketFront();
  WebSocketFront(const WebSocketFront&) = delete;
  WebSocketFront& operator=(const WebSocketFront&) = delete;

  // Binds the listen address; false with `error` set when it cannot.
  bool listen(std::string* error);
  unsigned short port() const;
  // The hub's observer (RoomHub::observe); set before run().
  void observe(RoomObserver* observer);
  // The node's counters when it works with other nodes (a Redis URL is set), else nullptr.
  const NodeStats* nodeStats() const;
  // Hears the hub's figures at every tick (four times a second), on the service's thread;
  // set before run().
  using StatsSink = std::function<void(const HubStats&)>;
  void publishStats(StatsSink sink);
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The front on a thread of its own, as quorlin-server hosts it: started by start(), stopped
// and joined when the object goes.
class RoomServiceThread {
 public:
  // nullptr with `error` set when the listener cannot be bound. `observer` (which must
  // outlive the thread) hears every room's life on the service's thread.
  // `stats` (may be empty) hears the hub's figures at every tick.
  static std::unique_ptr<RoomServiceThread> start(const RoomSettings& settings, std::string* error,
                                                  RoomObserver* observer = nullptr,
                                                  WebSocketFront::StatsSink stats = {});
  ~RoomServiceThread();
  unsigned short port() const;
  // As WebSocketFront::nodeStats(); readable from any thread.
  const NodeStats* nodeStats() const;

 private:
  RoomServiceThread() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace roomservice
