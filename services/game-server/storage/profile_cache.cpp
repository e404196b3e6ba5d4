/*
 * Keeps profiles in shards, each with its own lock, so that threads working on different shards do
 * not wait for one another. A reader notes generation() before its database read and passes it to
 * insert, which drops the profile if forget has moved the number on since.
 */
#include "services/game-server/storage/profile_cache.h"

namespace gameserver {

ProfileCache::ProfileCache(double lifetimeSeconds, std::size_t maxEntries)
    : lifetime_(lifetimeSeconds),
      maxPerShard_(std::max<std::size_t>(1, maxEntries / kShards)),
      shards_(std::make_unique<Shard[]>(kShards)) {}

std::optional<Profile> ProfileCache::find(std::int32_t id, double now) const {
  Shard& shard = shardOf(id);
  std::lock_guard lock(shard.mutex);
  auto found = shard.entries.find(id);
  // An entry exactly as old as the lifetime is already stale. It stays in the map until replaced,
  // forgotten or cleared.
  if (found == shard.entries.end() || now - found->second.loaded >= lifetime_) return std::nullopt;
  return found->second.profile;
}

void ProfileCache::insert(const Profile& profile, std::uint64_t generation, double now) {
  Shard& shard = shardOf(profile.id);
  std::lock_guard lock(shard.mutex);
  // Checked under the shard's lock, which forget() takes after moving the generation on: a
  // read older than a commit cannot slip in after that commit's forget.
  if (generation != generation_.load(std::memory_order_acquire)) return;
  // A full shard is emptied whole instead of tracking which entry is oldest.
  if (shard.entries.size() >= maxPerShard_) shard.entries.clear();
  shard.entries.insert_or_assign(profile.id, Entry{profile, now});
}

void ProfileCache::forget(const std::vector<std::int32_t>& ids, bool all) {
  if (ids.empty() && !all) return;
  // Must come before the erasing: otherwise an older read could insert into a shard already
  // cleaned.
  generation_.fetch_add(1, std::memory_order_acq_rel);
  for (std::size_t i = 0; i < kShards; ++i) {
    Shard& shard = shards_[i];
    std::lock_guard lock(shard.mutex);
    if (all) {
      shard.entries.clear();
      continue;
    }
    for (std::int32_t id : ids)
      if (&shardOf(id) == &shard) shard.entries.erase(id);
  }
}

}  // namespace gameserver
