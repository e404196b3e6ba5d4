// Counters and gauges of a room service node that works with others through Redis, for the
// operator's metrics. Atomics: the service's thread writes them, any thread may read them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace roomservice {

struct NodeStats {
  std::atomic<bool> redisUp{false};                 // the directory's Redis is reachable now
  std::atomic<std::uint64_t> redisOutages{0};       // times it became unreachable
  std::atomic<std::size_t> nodes{0};                // other live nodes known
  std::atomic<std::size_t> remoteRooms{0};          // their rooms in this node's view
  std::atomic<std::size_t> linksUp{0};              // authenticated node links, both ways
  std::atomic<std::size_t> legsHosted{0};           // players of other nodes in rooms here
  std::atomic<std::size_t> legsForwarded{0};        // players here in rooms of other nodes
  std::atomic<std::uint64_t> forwardedMessages{0};  // client messages sent to other nodes
  std::atomic<std::uint64_t> malformedEntries{0};   // directory entries and messages skipped
  std::atomic<std::uint64_t> malformedFrames{0};    // node link frames refused
  std::atomic<std::uint64_t> linkRefusals{0};       // peers that failed authentication
};

}  // namespace roomservice
