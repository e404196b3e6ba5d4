// The room directory of a node among several: this node's rooms written to Redis as they
// change, and every other live node's rooms read from it, so a client on any node finds the
// rooms of all of them. Rooms themselves stay on the node that created them.
//
// In Redis (every key under the prefix):
//   node:<id>    the node's link address ({"address":"host:port"}), expiring unless renewed
//   nodes        the set of node ids
//   rooms:<id>   hash: room number -> {"rev", "listing"} (room_listing.h), expiring with it
//   channel "rooms": every change, {"node", "rev", "listing"} or {"node", "rev", "seq",
//                "closed": true}, and {"node", "reset": true} when a node wrote all anew.
// A node renews its keys every heartbeat; one whose key expired is dead, and its rooms leave
// every view. Entries read from Redis are checked like client messages: a malformed one is
// skipped, counted and logged.
//
// When Redis cannot be reached the node keeps its own rooms (the hub does not depend on
// this), offers only those, logs it and tries again every second; once back, it writes all
// its rooms again and reloads the others.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/room-service/node_stats.h"
#include "services/room-service/redis_client.h"
#include "services/room-service/room_listing.h"

namespace roomservice {

struct DirectorySettings {
  RedisAddress redis;
  std::string prefix = "quorlin:";
  std::string nodeId;
  std::string linkAddress;  // host:port other nodes reach this one's link at
  int heartbeatMs = 1000;
  int nodeTtlMs = 4000;  // a node not heard of this long is dead
};

class RoomDirectory final : public ListingWatcher {
 public:
  RoomDirectory(boost::asio::io_context& loop, DirectorySettings settings, NodeStats& stats);
  ~RoomDirectory() override;

  void start();
  // A node is found dead (its key expired): the router ends what went through it.
  std::function<void(const std::string& node)> onNodeGone;

  void listed(const RoomListing& listing) override;
  void unlisted(const RoomListing& listing) override;

  struct Found {
    std::string node;
    RoomListing listing;
  };
  // Rooms of other nodes a random join may enter, oldest first ("fill") or shuffled.
  std::vector<Found> candidates(const std::string& version, const std::string& lobby,
                                roomproto::LobbyType type, const RandomJoinTerms& terms, bool fill,
                                std::size_t most);
  // Another node's room of that name (the oldest if several claim it).
  std::optional<Found> find(const std::string& version, const std::string& name) const;
  bool isLocal(const std::string& version, const std::string& name) const;
  std::optional<std::string> linkAddress(const std::string& node) const;
  bool redisUp() const { return up_; }

 private:
  struct Entry {
    std::uint64_t rev = 0;
    RoomListing listing;
  };
  struct NodeView {
    std::string address;
    std::unordered_map<std::uint64_t, Entry> rooms;
    bool loading = false;
    std::set<std::uint64_t> closedWhileLoading;
  };
  using NameKey = std::pair<std::string, std::string>;  // version, room name

  std::string key(const std::string& what) const { return settings_.prefix + what; }
  void connect();
  void connected();
  void unavailable(const std::string& why);
  void writeAll();
  void write(const RoomListing& listing, bool gone);
  void heartbeat();
  void nodesRead(const std::vector<std::string>& ids, const struct redisReply* addresses);
  void load(const std::string& node);
  void message(const std::string& text);
  void upsert(const std::string& node, NodeView& view, std::uint64_t rev, RoomListing listing);
  void erase(const std::string& node, NodeView& view, std::uint64_t seq);
  void dropNode(const std::string& node);
  void clearRooms(const std::string& node, NodeView& view);
  void dropAllViews();
  void skipped(const std::string& what, const std::string& why);
  void countRooms();

  boost::asio::io_context& loop_;
  DirectorySettings settings_;
  NodeStats& stats_;
  RedisConnection commands_, subscriber_;
  boost::asio::steady_timer heartbeatTimer_, retryTimer_;
  bool up_ = false, commandsUp_ = false, subscribed_ = false, retrying_ = false;
  bool heartbeatPending_ = false;
  std::int64_t heartbeatSent_ = 0;
  std::uint64_t rev_ = 0;
  std::unordered_map<std::uint64_t, RoomListing> local_;
  std::set<NameKey> localNames_;
  std::map<std::string, NodeView> nodes_;
  std::map<NameKey, std::map<std::string, int>> names_;  // rooms by name: node, count
  std::set<std::string> reported_;                       // malformed entries already logged
  std::mt19937_64 random_{std::random_device{}()};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace roomservice
