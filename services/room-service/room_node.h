// The room service as one node of several (when the settings name a Redis): the directory of
// every node's rooms in Redis (room_directory.h), the authenticated links to the other nodes
// (node_link.h) and the router that sends a player's messages to its room's node
// (node_router.h). Without a Redis URL none of this exists and the hub serves alone.
#pragma once

#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>

#include "services/room-service/node_link.h"
#include "services/room-service/node_stats.h"
#include "services/room-service/room_hub.h"
#include "services/room-service/room_settings.h"

namespace roomservice {

class RoomDirectory;
class NodeRouter;

class RoomNode {
 public:
  RoomNode(boost::asio::io_context& loop, RoomHub& hub, const RoomSettings& settings);
  ~RoomNode();
  // Binds the node link listener and starts on Redis; false with `error` set when the
  // listener cannot be bound (Redis may come later).
  bool start(std::string* error);
  PeerEntry& entry();
  void tick();
  const NodeStats& stats() const { return stats_; }
  unsigned short linkPort() const;
  const std::string& id() const { return id_; }

 private:
  boost::asio::io_context& loop_;
  RoomHub& hub_;
  RoomSettings settings_;
  std::string id_;
  LinkSettings link_;
  NodeStats stats_;
  std::unique_ptr<RoomDirectory> directory_;
  std::unique_ptr<NodeLinks> links_;
  std::unique_ptr<NodeRouter> router_;
};

}  // namespace roomservice
