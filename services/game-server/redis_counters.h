// Request keys and rate-limit buckets in Redis (`redis.url`), shared by every quorlin-server
// process that uses it, whatever its database (SharedCounters, shared_state.h). A key is a
// Redis key with its lifetime as expiry, taken by GETDEL (a key taken by one process is gone
// for every other); a bucket is a hash spent by one script, so concurrent requests never
// spend the same token. Commands go through a few blocking connections (hiredis), each
// opened again after a failure; while Redis is unreachable keys are refused and requests are
// let through the limits (they are said so in the log once per outage). Thread-safe.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "services/game-server/shared_state.h"
#include "services/redis_address.h"

struct redisContext;
struct redisReply;

namespace gameserver {

class RedisCounters final : public SharedCounters {
 public:
  explicit RedisCounters(services::RedisAddress address, int connections = 8);
  ~RedisCounters() override;
  RedisCounters(const RedisCounters&) = delete;
  RedisCounters& operator=(const RedisCounters&) = delete;

  bool putKey(std::string_view key, const StoredKey& stored) override;
  std::optional<StoredKey> takeKey(std::string_view key) override;
  void dropKeysExpiredAt(std::int64_t) override {}  // Redis lets them expire
  std::size_t outstandingKeys() override;
  bool takeToken(std::string_view table, std::string_view key, double perSecond, double burst,
                 double now) override;

 private:
  struct ReplyDeleter {
    void operator()(redisReply* reply) const;
  };
  using Reply = std::unique_ptr<redisReply, ReplyDeleter>;
  // Runs one command (an argument list: no value can change what it does) on a free
  // connection; null on any failure.
  Reply command(const std::vector<std::string>& args);
  redisContext* connect();

  services::RedisAddress address_;
  std::mutex mutex_;
  std::vector<redisContext*> idle_;  // open connections not in use
  int capacity_;                     // idle connections kept
  std::atomic<bool> down_{false};
};

}  // namespace gameserver
