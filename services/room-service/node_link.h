// Links between the room service nodes: one TCP connection from a node to each node whose
// rooms its players are in. A player connected here who enters a room of another node gets a
// leg there: the other node's hub sees the leg as one more connection, the client's messages
// go to it unchanged and its answers come back unchanged, so the client's protocol does not
// change with the node a room lives on.
//
// Both ends prove they hold the shared node secret before anything else crosses: each sends
// its node id and a fresh random nonce, then an HMAC-SHA256 over both ids, both nonces and
// its own role, which the other checks (the secret itself never crosses). A peer that fails,
// or sends anything else first, is refused and logged.
//
// Frames: a 4-byte big-endian length, then a kind byte, an 8-byte big-endian leg number and
// the payload. Anything malformed (a length over the bound, an unknown kind, a leg opened
// twice) ends the link; it never reaches the hub except as a message from the leg, which the
// hub checks like any client's.
//
// Single-threaded: everything runs on the room service's event loop.
#pragma once

#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "services/room-service/node_stats.h"
#include "services/room-service/room_hub.h"

namespace roomservice {

struct LinkSettings {
  std::string nodeId;
  std::string secret;
  std::string listenAddress = "127.0.0.1";
  int port = 0;
  std::size_t maxLegs = 200000;  // legs one peer may open here
};

using LegId = std::uint64_t;

class NodeLinks {
 public:
  NodeLinks(boost::asio::io_context& loop, PeerEntry& hub, LinkSettings settings, NodeStats& stats);
  ~NodeLinks();
  NodeLinks(const NodeLinks&) = delete;
  NodeLinks& operator=(const NodeLinks&) = delete;

  bool listen(std::string* error);
  unsigned short port() const;

  // The router's side: legs this node opens on others. What a leg's node sends arrives at
  // `legText`; `legClosed` says the leg is gone (its hub ended it, or the link broke).
  std::function<void(LegId, std::string_view)> legText;
  std::function<void(LegId)> legClosed;
  // A new leg on `node` at `address` (host:port); frames wait while the link comes up.
  LegId openLeg(const std::string& node, const std::string& address);
  void sendLeg(LegId leg, std::string_view text);
  // The client is gone: the leg's hub drops its player as on a broken connection.
  void closeLeg(LegId leg);
  // Ends the link to `node` (it is dead) and with it every leg through it.
  void dropNode(const std::string& node);

  struct Link;

 private:
  void accept();
  std::shared_ptr<Link> outgoing(const std::string& node, const std::string& address);
  friend struct Link;

  boost::asio::io_context& loop_;
  PeerEntry& hub_;
  LinkSettings settings_;
  NodeStats& stats_;
  struct Acceptor;
  std::unique_ptr<Acceptor> acceptor_;
  std::map<std::string, std::shared_ptr<Link>> outgoing_;  // by node
  std::map<LegId, std::shared_ptr<Link>> legs_;            // legs opened from here
  std::map<Link*, std::shared_ptr<Link>> incoming_;
  LegId nextLeg_ = 1;
  bool destroying = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace roomservice
