// Request rate limits of the game server: token buckets per client address, per account and
// per mail recipient. Every request spends a token from its address's bucket and, when it
// names an account, from that account's; the endpoints that touch an account without a key
// ("login.php", "check_device.php", "updateDevice.php", "register_mail.php") and the key
// endpoints spend from tighter buckets as well; recovery mails and recovery codes have their
// own hourly buckets. A limited request is answered at once with its endpoint's refusal text,
// so the client takes its usual failure path. Buckets of addresses and accounts not seen for
// a while are forgotten, and the number kept is bounded. Thread-safe.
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

namespace gameserver {

// Token buckets under string keys. take() refills the key's bucket for the time since it
// was last used and spends one token; false when none is left (nothing is spent).
class TokenBuckets {
 public:
  TokenBuckets(double perSecond, double burst, std::size_t maxTracked);
  bool take(const std::string& key, double now);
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

class RateLimiter {
 public:
  explicit RateLimiter(const RateLimitSettings& settings);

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
  TokenBuckets address_, account_, guarded_, guardedAccount_, mails_, recipients_, recoveries_;
};

// The refusal text of `endpoint`, the answer its client takes its failure path on.
std::string_view refusalOf(std::string_view endpoint);

}  // namespace gameserver
