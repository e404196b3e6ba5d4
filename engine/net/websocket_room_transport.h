// The room connection's real transport: WebSocket (Boost.Beast) on an event loop of its own
// that poll() runs without blocking, once per frame, on the main thread; no threads.
// Addresses are "ws://host:port/path". Connecting and the WebSocket upgrade must finish
// within the connect timeout; a connection that breaks reports what broke.
#pragma once

#include <memory>

#include "engine/net/room_client.h"

namespace engine {

struct WebSocketRoomTransportOptions {
  double connectTimeoutSeconds = 10;
};

class WebSocketRoomTransport final : public RoomTransport {
 public:
  explicit WebSocketRoomTransport(WebSocketRoomTransportOptions options = {});
  ~WebSocketRoomTransport() override;

  std::unique_ptr<RoomLink> connect(const std::string& address, RoomLinkEvents events) override;
  void poll() override;
  bool busy() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
