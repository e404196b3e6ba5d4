/*
 * Limits how often an address or account may call the endpoints. Each request is turned into an
 * address key and, where it names one, an account key; each key draws a token from the tables that
 * apply to the endpoint, and the first empty bucket refuses the request. The tables are either
 * in-process buckets, split into separately locked shards, or buckets over shared counters, and
 * the check is the same for both. A refusal is the text that the endpoint's rule gives.
 */
#include "services/game-server/rate_limiter.h"

#include <boost/asio/ip/address.hpp>
#include <functional>

#include "services/game-server/validation.h"

namespace gameserver {
namespace {

// Selects which tables check() consults beyond the general address and account ones.
enum class Guard { none, guarded, mail, recovery };

struct EndpointRule {
  std::string_view endpoint;
  Guard guard;
  std::string_view refusal;
};

// Endpoints with a guard or a refusal other than "-1". The login refusal is not "-1": the
// login screen clears the stored account on "-1", while an unreadable record only retries.
constexpr EndpointRule kRules[] = {
    {"crypt_key_dev.php", Guard::guarded, "-1"},
    {"crypt_key.php", Guard::guarded, "-1"},
    {"check_device.php", Guard::guarded, "-1"},
    {"login.php", Guard::guarded, "Unable to Connect"},
    {"updateDevice.php", Guard::guarded, "-1"},
    {"register_mail.php", Guard::guarded, "-1"},
    {"send_mail.php", Guard::mail, "-1"},
    {"recover.php", Guard::recovery, "-1"},
    {"register.php", Guard::none, "-3"},
    {"get_chest.php", Guard::none, "-3"},
    {"start_chest.php", Guard::none, "-3"},
    {"open_chest.php", Guard::none, "-3"},
    {"findEnemy.php", Guard::none, "ERROR"},
    {"findEnemyArena.php", Guard::none, "ERROR"},
    {"version_int.txt", Guard::none, ""},
    {"warning.txt", Guard::none, ""},
    {"news.txt", Guard::none, ""},
    {"shop_rotation.php", Guard::none, ""},
    {"tournament.php", Guard::none, ""},
    {"season_timer.php", Guard::none, ""},
};

// Null means the endpoint has no rule; callers then use "-1" and no extra guard.
const EndpointRule* ruleOf(std::string_view endpoint) {
  for (const auto& rule : kRules)
    if (rule.endpoint == endpoint) return &rule;
  return nullptr;
}

// The account a request names: "id", "idw" or "id_user" of the query, or the chest
// endpoints' form field "id_user".
std::optional<std::int32_t> accountOf(const Params& query, const Params& form) {
  // The query is searched before the form, and a value that does not parse is passed over in
  // favour of the next name.
  for (const Params* params : {&query, &form})
    for (std::string_view name : {"id", "idw", "id_user"})
      if (const std::string* text = params->find(name))
        if (auto id = parseInt32(*text)) return id;
  return std::nullopt;
}

}  // namespace

// The limit on tracked keys is divided evenly among the shards, rounding down but leaving each at
// least one bucket.
TokenBuckets::TokenBuckets(double perSecond, double burst, std::size_t maxTracked)
    : perSecond_(perSecond),
      burst_(burst),
      maxPerShard_(std::max<std::size_t>(1, maxTracked / kShards)),
      shards_(std::make_unique<Shard[]>(kShards)) {}

// Refills the key's bucket for the time passed, then tries to spend one token. At 0.5 tokens per
// second and a burst of 10, ten calls at one instant pass, the eleventh fails, and 2 seconds later
// one more passes.
bool TokenBuckets::take(const std::string& key, double now) {
  Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
  std::lock_guard lock(shard.mutex);
  auto found = shard.buckets.find(key);
  if (found == shard.buckets.end()) {
    if (shard.buckets.size() >= maxPerShard_) {
      // Buckets that have filled up again remember nothing a new one would not: drop them.
      // Should every one still be draining (a flood from more keys than are kept), the
      // oldest state is given up rather than memory.
      std::erase_if(shard.buckets, [&](const auto& entry) {
        // The refill is worked out here without being stored, because a bucket's token count is
        // brought up to date only when its own key is used.
        return entry.second.tokens + (now - entry.second.at) * perSecond_ >= burst_;
      });
      if (shard.buckets.size() >= maxPerShard_) shard.buckets.clear();
    }
    // A new key starts with a full bucket, which is why dropping a refilled one loses nothing.
    found = shard.buckets.emplace(key, Bucket{burst_, now}).first;
  }
  Bucket& bucket = found->second;
  // A `now` that is not later than the last one adds no tokens and leaves the time alone, so calls
  // arriving out of order cannot earn the same interval twice.
  if (now > bucket.at) {
    bucket.tokens = std::min(burst_, bucket.tokens + (now - bucket.at) * perSecond_);
    bucket.at = now;
  }
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

// Shards are locked one after another, so under load the sum is not a snapshot of a single moment.
std::size_t TokenBuckets::tracked() const {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kShards; ++i) {
    std::lock_guard lock(shards_[i].mutex);
    count += shards_[i].buckets.size();
  }
  return count;
}

// Whether `shared` is given decides the kind of all the tables at once. Rates are converted to
// tokens per second, so 30 per minute becomes 0.5.
RateLimiter::RateLimiter(const RateLimitSettings& s, SharedCounters* shared) : enabled_(s.enabled) {
  auto table = [&](const char* name, double perSecond,
                   double burst) -> std::unique_ptr<BucketTable> {
    if (shared) return std::make_unique<SharedBuckets>(*shared, name, perSecond, burst);
    return std::make_unique<TokenBuckets>(perSecond, burst, s.maxTracked);
  };
  address_ = table("address", s.addressPerMinute / 60.0, s.addressBurst);
  account_ = table("account", s.accountPerMinute / 60.0, s.accountBurst);
  guarded_ = table("guarded", s.guardedPerMinute / 60.0, s.guardedBurst);
  guardedAccount_ =
      table("guarded account", s.guardedAccountPerMinute / 60.0, s.guardedAccountBurst);
  // The hourly limit is also the burst: with 5 mails per hour, five may go at once and then one
  // every 720 seconds.
  mails_ = table("mails", s.mailsPerHour / 3600.0, s.mailsPerHour);
  recipients_ =
      table("recipients", s.mailsPerRecipientPerHour / 3600.0, s.mailsPerRecipientPerHour);
  recoveries_ = table("recoveries", s.recoveriesPerHour / 3600.0, s.recoveriesPerHour);
}

// Text that is not an address serves as its own key. An IPv4 address mapped into IPv6 gets the
// same key as its plain form, so a client does not have two budgets.
std::string RateLimiter::addressKey(std::string_view peer) {
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(std::string(peer), ec);
  if (ec) return std::string(peer);
  if (address.is_v6()) {
    auto v6 = address.to_v6();
    if (v6.is_v4_mapped())
      return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    // Keeps the first 64 bits only, since one subscriber commonly holds a whole /64 and could
    // otherwise change key with every request.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
  }
  return address.to_string();
}

// Returns nullopt to let the request through, otherwise the refusal text. That text views a string
// literal from the rules or the fallback, so it outlives the call.
std::optional<std::string_view> RateLimiter::check(std::string_view endpoint, const Params& query,
                                                   const Params& form, std::string_view peer,
                                                   double now) {
  if (!enabled_) return std::nullopt;
  const EndpointRule* rule = ruleOf(endpoint);
  std::string_view refusal = rule ? rule->refusal : "-1";
  Guard guard = rule ? rule->guard : Guard::none;
  std::string address = addressKey(peer);
  auto account = accountOf(query, form);
  std::string accountKey = account ? std::to_string(*account) : "";
  // Tokens are spent as the checks go: a request refused by a later table has already paid in the
  // earlier ones.
  if (!address_->take(address, now)) return refusal;
  if (account && !account_->take(accountKey, now)) return refusal;
  switch (guard) {
    case Guard::none:
      break;
    case Guard::guarded:
      if (!guarded_->take(address, now)) return refusal;
      if (account && !guardedAccount_->take(accountKey, now)) return refusal;
      break;
    case Guard::mail: {
      if (!mails_->take(address, now)) return refusal;
      const std::string* mail = query.find("mail");
      // Lower-casing makes different capitalisations of one mailbox share a bucket. This limit is
      // per recipient, so it also holds when the requests come from many addresses.
      if (mail && !recipients_->take(asciiLower(*mail), now)) return refusal;
      break;
    }
    case Guard::recovery:
      if (!recoveries_->take(address, now)) return refusal;
      break;
  }
  return std::nullopt;
}

std::string_view refusalOf(std::string_view endpoint) {
  const EndpointRule* rule = ruleOf(endpoint);
  return rule ? rule->refusal : "-1";
}

}  // namespace gameserver
