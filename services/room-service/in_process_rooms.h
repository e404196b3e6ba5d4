// The room service inside a test's process: a RoomHub on the App's (virtual) clock and room
// transports that reach it through queues instead of sockets, so two RoomClients and the
// service run in one process, frame by frame, in virtual time. Messages travel in both
// directions at the next poll, as over a network; sever() cuts a client off as a broken
// connection would (the hub and the client each see the drop).
//
// Main thread only. The InProcessRooms must outlive the transports it hands out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/net/room_client.h"
#include "services/room-service/room_hub.h"

namespace roomservice {

class InProcessRooms;

// A transport to an InProcessRooms hub, for one client.
class InProcessTransport final : public engine::RoomTransport {
 public:
  explicit InProcessTransport(InProcessRooms& rooms) : rooms_(rooms) {}
  std::unique_ptr<engine::RoomLink> connect(const std::string& address,
                                            engine::RoomLinkEvents events) override;
  void poll() override;
  bool busy() const override;
  // Breaks this client's connection, as a lost network does.
  void sever();
  // While unreachable, every new connection breaks at once (a network that is down).
  void setReachable(bool reachable) { reachable_ = reachable; }

 private:
  InProcessRooms& rooms_;
  std::vector<std::weak_ptr<struct InProcessPipe>> mine_;
  bool reachable_ = true;
};

class InProcessRooms {
 public:
  // The hub's clock follows `app`'s engine time.
  explicit InProcessRooms(RoomSettings settings = {}, engine::App& app = engine::app());
  ~InProcessRooms();

  RoomHub& hub() { return hub_; }
  // A transport for one client; any address reaches this hub.
  std::unique_ptr<InProcessTransport> transport();
  // Breaks every open connection, as a lost network does.
  void severAll();

  using Pipe = InProcessPipe;

 private:
  friend class InProcessTransport;
  // Moves the hub and every pipe's messages to the hub; runs the client-side events of the
  // pipes of `owner` only (nullptr: of all), so each client hears its notices in its own
  // App's frame when a test runs several Apps.
  void poll(const InProcessTransport* owner = nullptr);
  bool busy() const;
  void sever(Pipe& pipe);

  RoomHub hub_;
  std::vector<std::weak_ptr<Pipe>> pipes_;
};

}  // namespace roomservice
