/*
 * Ties one node's links, directory and router to the hub. The constructor settles the node's id
 * and link settings and builds only the links; start() listens on them, then builds the directory
 * and the router over both. From then on the hub reports its listings to the directory, and the
 * directory reports lost nodes to the router.
 */
#include "services/room-service/room_node.h"

#include <openssl/rand.h>
#include <spdlog/spdlog.h>

#include <chrono>

#include "services/room-service/node_link.h"
#include "services/room-service/node_router.h"
#include "services/room-service/room_directory.h"

namespace roomservice {

namespace {

// Each byte gives two hex digits, high half first (0x3f adds "3f"), so four bytes make "node-"
// plus eight digits.
std::string randomNodeId() {
  unsigned char bytes[4];
  RAND_bytes(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "node-";
  for (unsigned char b : bytes) id += kHex[b >> 4], id += kHex[b & 15];
  return id;
}

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

RoomNode::RoomNode(boost::asio::io_context& loop, RoomHub& hub, const RoomSettings& settings)
    : loop_(loop),
      hub_(hub),
      settings_(settings),
      id_(settings.nodeId.empty() ? randomNodeId() : settings.nodeId) {
  LinkSettings& link = link_;
  link.nodeId = id_;
  link.secret = settings_.nodeSecret;
  link.listenAddress =
      settings_.nodeListenAddress.empty() ? settings_.listenAddress : settings_.nodeListenAddress;
  link.port = settings_.nodePort;
  link.maxLegs = settings_.maxRooms;
  links_ = std::make_unique<NodeLinks>(loop_, hub_, link, stats_);
}

RoomNode::~RoomNode() {
  // The hub outlives this object, so it must drop its pointer to the directory before that goes;
  // the router goes before the links and directory it was built on.
  hub_.watchListings(nullptr);
  router_.reset();
  links_.reset();
  directory_.reset();
}

bool RoomNode::start(std::string* error) {
  if (!links_->listen(error)) return false;
  std::string why;
  auto redis = parseRedisUrl(settings_.redisUrl, &why);
  if (!redis) return *error = why, false;
  DirectorySettings d;
  d.redis = *redis;
  d.prefix = settings_.redisPrefix;
  d.nodeId = id_;
  d.linkAddress = settings_.nodeAddress.empty()
                      ? link_.listenAddress + ":" + std::to_string(links_->port())
                      : settings_.nodeAddress;
  directory_ = std::make_unique<RoomDirectory>(loop_, d, stats_);
  router_ = std::make_unique<NodeRouter>(hub_, *directory_, *links_, stats_, steadyMs);
  // Set before the directory starts, and after router_ exists, since the callback uses it
  // unchecked.
  directory_->onNodeGone = [this](const std::string& node) { router_->nodeGone(node); };
  hub_.watchListings(directory_.get());
  directory_->start();
  spdlog::info("rooms: node {} links other nodes at {}; its directory is Redis at {}", id_,
               d.linkAddress, redis->shown());
  return true;
}

// Valid only once start() has returned true: router_ is null until then.
PeerEntry& RoomNode::entry() { return *router_; }

void RoomNode::tick() {
  if (router_) router_->tick();
}

unsigned short RoomNode::linkPort() const { return links_->port(); }

}  // namespace roomservice
