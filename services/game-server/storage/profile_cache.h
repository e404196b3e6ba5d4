// Profiles as last committed, kept in memory for the hottest read ("login.php"), so that it
// costs no database transaction. The storage fills it from its reads and empties the entries
// of every account a write batch touched once the batch has committed, before the writers
// are answered: a client that saved and then logs in reads its save. A read that raced a
// commit is not kept (the generation moved on meanwhile). Writes from another process (the
// admin commands) are seen once an entry is older than its lifetime. Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "services/game-server/storage.h"

namespace gameserver {

class ProfileCache {
 public:
  ProfileCache(double lifetimeSeconds, std::size_t maxEntries);

  // The profile kept for `id` when it is younger than the lifetime at `now`.
  std::optional<Profile> find(std::int32_t id, double now) const;
  // What the next insert must show was current when its read began.
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }
  // Keeps `profile`, read at `now` by a read that began at `generation`, unless a write
  // has been committed since.
  void insert(const Profile& profile, std::uint64_t generation, double now);
  // After a commit: forgets the accounts written (every account when `all`).
  void forget(const std::vector<std::int32_t>& ids, bool all);

 private:
  struct Entry {
    Profile profile;
    double loaded;
  };
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::int32_t, Entry> entries;
  };
  static constexpr std::size_t kShards = 16;
  Shard& shardOf(std::int32_t id) const {
    return shards_[static_cast<std::uint32_t>(id) % kShards];
  }

  double lifetime_;
  std::size_t maxPerShard_;
  std::unique_ptr<Shard[]> shards_;
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace gameserver
