// What every server process on one database must agree on: the request keys and the
// rate-limit buckets (SharedCounters: in the database, or in Redis when `redis.url` is set),
// and the right to run the upkeep (SharedState: the database's). A storage whose database
// several processes share (PostgreSQL) has them; the embedded one serves a single process,
// which keeps them in memory (Storage::shared() is then null). Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

struct StoredKey {
  std::int32_t account = 0;
  std::string device;
  std::int64_t expires = 0;
};

class SharedCounters {
 public:
  virtual ~SharedCounters() = default;
  // Stores a new request key; false on a storage failure.
  virtual bool putKey(std::string_view key, const StoredKey& stored) = 0;
  // Removes `key` and returns what was stored with it; nullopt when there was none or on a
  // storage failure (a key is never given out twice either way).
  virtual std::optional<StoredKey> takeKey(std::string_view key) = 0;
  // Forgets the keys expired at `now`.
  virtual void dropKeysExpiredAt(std::int64_t now) = 0;
  virtual std::size_t outstandingKeys() = 0;
  // Spends one token of the bucket `key` of `table` (filled at `perSecond` up to `burst`,
  // full when new); false when none is left. `now` is wall-clock seconds, the same on every
  // process. A storage failure lets the request through (it fails at its own storage step).
  virtual bool takeToken(std::string_view table, std::string_view key, double perSecond,
                         double burst, double now) = 0;
};

class SharedState : public SharedCounters {
 public:
  // Runs `work` while holding the lock `name` of every process on the database (waiting for
  // it); false when the lock could not be taken (storage failure), `work` not run.
  virtual bool exclusive(std::string_view name, const std::function<void()>& work) = 0;
};

}  // namespace gameserver
