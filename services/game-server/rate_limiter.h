// Request rate limits of the game server: token buckets per client address, per account and
// per mail recipient. Every request spends a token from its address's bucket and, when it
// names an account, from that account's; the endpoints that touch an account without a key
// ("login.php", "check_device.php", "updateDevice.php", "register_mail.php") and the key
// endpoints spend from tighter buckets as well; recovery mails and recovery codes have their
// own hourly buckets. A limited request is answered at once with its endpoint's refusal text,
// so the client takes its usual failure path. Buckets of addresses and accounts not seen for
// a while are forgotten, and the number kept is bounded. The buckets live in memory, or in the
// shared state of a database several processes serve (shared_state.h), where every process
// spends from the same buckets. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/game-server/config.h"
#include "services/game-server/request.h"
#include "services/game-server/shared_state.h"

namespace gameserver {

// Token buckets under string keys. take() refills the key's bucket for the time since it
// was last used and spends one token; false when none is left (nothing is spent).
class BucketTable {
 public:
  virtual ~BucketTable() = default;
  virtual bool take(const std::string& key, double now) = 0;
};

class TokenBuckets final : public BucketTable {
 public:
  TokenBuckets(double perSecond, double burst, std::size_t maxTracked);
  bool take(const std::string& key, double now) override;
  std::size_t tracked() const;

 private:
  struct Bucket {
    double tokens;
    double at;
  };
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 16;

  double perSecond_, burst_;
  std::size_t maxPerShard_;
  std::unique_ptr<Shard[]> shards_;
};

// The buckets of the table `name` in the shared state; `now` is wall-clock seconds.
class SharedBuckets final : public BucketTable {
 public:
  SharedBuckets(SharedCounters& shared, std::string name, double perSecond, double burst)
      : shared_(shared), name_(std::move(name)), perSecond_(perSecond), burst_(burst) {}
  bool take(const std::string& key, double now) override {
    return shared_.takeToken(name_, key, perSecond_, burst_, now);
  }

 private:
  SharedCounters& shared_;
  std::string name_;
  double perSecond_, burst_;
};

class RateLimiter {
 public:
  // In memory, or in `shared` when it is given (its clock must then be the wall clock).
  explicit RateLimiter(const RateLimitSettings& settings, SharedCounters* shared = nullptr);

  // The refusal answer of `endpoint` when this request is over a limit (its tokens are then
  // spent up to the bucket that refused); nullopt when it may go on. `peer` is the client's
  // address as the front reports it ("" in-process); `form` the POST fields.
  std::optional<std::string_view> check(std::string_view endpoint, const Params& query,
                                        const Params& form, std::string_view peer, double now);

  // The key a client address is counted under: IPv4 as it is, IPv6 by its /64 network (one
  // subscriber's whole range), an IPv4-mapped IPv6 address as the IPv4 one.
  static std::string addressKey(std::string_view peer);

 private:
  bool enabled_;
  std::unique_ptr<BucketTable> address_, account_, guarded_, guardedAccount_, mails_, recipients_,
      recoveries_;
};

// The refusal text of `endpoint`, the answer its client takes its failure path on.
std::string_view refusalOf(std::string_view endpoint);

}  // namespace gameserver
