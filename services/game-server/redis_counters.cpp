/*
 * Keeps request keys and token buckets in Redis through a small stack of idle connections. Each
 * operation builds an argument list for command(), which pops an idle connection or opens one,
 * waits for the reply and puts the connection back unless it broke. A failure comes back as a null
 * reply, and the caller decides what that means: putKey() and takeKey() report failure,
 * outstandingKeys() returns the count so far, takeToken() grants the request. The mutex guards the
 * idle stack and is not held while a command is on its way.
 */
#include "services/game-server/redis_counters.h"

#include <hiredis/hiredis.h>
#include <spdlog/spdlog.h>

#include <cstdio>

namespace gameserver {
namespace {

constexpr const char* kKeys = "quorlin:game:key:";
constexpr const char* kBuckets = "quorlin:game:bucket:";
// Redis forgets a key after this; the server refuses it once its own lifetime (at most 120 s)
// is over.
constexpr const char* kKeySeconds = "130";

// A bucket refilled for the time since its last use, then one token spent when one is left
// (the state is kept only then: a refused request changes nothing a later refill would not).
constexpr const char* kTakeToken = R"lua(
local burst, now, rate = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3])
local kept = redis.call('HMGET', KEYS[1], 't', 'a')
local tokens, at = tonumber(kept[1]) or burst, tonumber(kept[2]) or now
if now > at then
  tokens = math.min(burst, tokens + (now - at) * rate)
  at = now
end
if tokens < 1 then return 0 end
redis.call('HSET', KEYS[1], 't', tostring(tokens - 1), 'a', tostring(at))
redis.call('EXPIRE', KEYS[1], math.ceil(burst / rate) + 1)
return 1
)lua";

// Seventeen significant digits let tonumber() in the script read back the same double; a shorter
// form would round wall-clock seconds.
std::string number(double v) {
  char out[32];
  std::snprintf(out, sizeof out, "%.17g", v);
  return out;
}

}  // namespace

void RedisCounters::ReplyDeleter::operator()(redisReply* reply) const { freeReplyObject(reply); }

// Opens nothing yet: the first command connects. At least one idle connection is kept, whatever
// the argument.
RedisCounters::RedisCounters(services::RedisAddress address, int connections)
    : address_(std::move(address)), capacity_(std::max(1, connections)) {}

// Frees the idle connections only; one that command() has popped is on no list, so no command may
// still be running here.
RedisCounters::~RedisCounters() {
  for (auto* context : idle_) redisFree(context);
}

redisContext* RedisCounters::connect() {
  timeval timeout{1, 0};
  redisContext* context = redisConnectWithTimeout(address_.host.c_str(), address_.port, timeout);
  // hiredis returns null when it cannot allocate the context; otherwise a failed context carries
  // the error text and still has to be freed.
  if (!context || context->err) {
    if (!down_.exchange(true))
      spdlog::error("redis {}: {}", address_.shown(), context ? context->errstr : "out of memory");
    if (context) redisFree(context);
    return nullptr;
  }
  // The same one-second limit now covers each later read and write, so a silent server cannot
  // block a caller indefinitely.
  redisSetTimeout(context, timeout);
  auto setUp = [&](std::vector<std::string> args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (auto& a : args) argv.push_back(a.data()), lengths.push_back(a.size());
    Reply reply(static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    return reply && reply->type != REDIS_REPLY_ERROR;
  };
  // AUTH goes first because a server with a password refuses SELECT before it. A new connection
  // starts in database 0, so that one needs no SELECT.
  if ((!address_.password.empty() && !setUp({"AUTH", address_.password})) ||
      (address_.database != 0 && !setUp({"SELECT", std::to_string(address_.database)}))) {
    spdlog::error("redis {}: AUTH or SELECT refused", address_.shown());
    redisFree(context);
    return nullptr;
  }
  if (down_.exchange(false)) spdlog::info("redis {}: reachable again", address_.shown());
  return context;
}

RedisCounters::Reply RedisCounters::command(const std::vector<std::string>& args) {
  redisContext* context = nullptr;
  {
    std::unique_lock lock(mutex_);
    if (!idle_.empty()) {
      context = idle_.back();
      idle_.pop_back();
    }
  }
  if (!context) context = connect();
  Reply reply;
  if (context) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& a : args) argv.push_back(a.data()), lengths.push_back(a.size());
    reply.reset(static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    if (!reply) {
      // The connection is broken (context->err): a new one next time.
      if (!down_.exchange(true)) spdlog::error("redis {}: {}", address_.shown(), context->errstr);
      redisFree(context);
      context = nullptr;
    } else if (reply->type == REDIS_REPLY_ERROR) {
      // An error reply arrives on a healthy connection: the caller gets null, yet the connection
      // goes back to the idle stack.
      spdlog::error("redis {}: {}", address_.shown(), reply->str);
      reply.reset();
    }
  }
  std::lock_guard lock(mutex_);
  if (context) {
    // The capacity bounds idle connections, not open ones: with 8 kept and 10 commands at once,
    // the last two to finish close theirs.
    if (static_cast<int>(idle_.size()) < capacity_)
      idle_.push_back(context);
    else
      redisFree(context);
  }
  return reply;
}

bool RedisCounters::putKey(std::string_view key, const StoredKey& stored) {
  // "account expires device": the device comes last, so that nothing in it can shift a field.
  std::string value =
      std::to_string(stored.account) + " " + std::to_string(stored.expires) + " " + stored.device;
  // NX makes Redis answer nil instead of a status when the key already exists, so a duplicate
  // returns false and leaves the stored value alone.
  auto reply = command({"SET", kKeys + std::string(key), value, "EX", kKeySeconds, "NX"});
  return reply && reply->type == REDIS_REPLY_STATUS;
}

std::optional<StoredKey> RedisCounters::takeKey(std::string_view key) {
  auto reply = command({"GETDEL", kKeys + std::string(key)});
  if (!reply || reply->type != REDIS_REPLY_STRING) return std::nullopt;
  std::string value(reply->str, reply->len);
  StoredKey stored;
  // "12 1700000000 my phone" gives account 12, expiry 1700000000 and device "my phone", since only
  // the first two spaces separate fields.
  auto first = value.find(' '), second = value.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos) return std::nullopt;
  try {
    stored.account = std::stoi(value.substr(0, first));
    stored.expires = std::stoll(value.substr(first + 1, second - first - 1));
  } catch (const std::exception&) {
    return std::nullopt;  // not a value this server wrote
  }
  stored.device = value.substr(second + 1);
  return stored;
}

std::size_t RedisCounters::outstandingKeys() {
  std::size_t count = 0;
  std::string cursor = "0";
  // SCAN is finished when its cursor returns to "0", and a batch may be empty before that. It may
  // also report a key twice, so the count is an estimate.
  do {
    auto reply = command({"SCAN", cursor, "MATCH", std::string(kKeys) + "*", "COUNT", "1000"});
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) return count;
    cursor.assign(reply->element[0]->str, reply->element[0]->len);
    count += reply->element[1]->elements;
  } while (cursor != "0");
  return count;
}

// With burst 10 and rate 0.5, a bucket left at 2 tokens for 6 s refills to 5 and keeps 4. Its
// expiry of 21 s outlasts a full refill (20 s), so a forgotten bucket and a full one are the same.
bool RedisCounters::takeToken(std::string_view table, std::string_view key, double perSecond,
                              double burst, double now) {
  auto reply =
      command({"EVAL", kTakeToken, "1", kBuckets + std::string(table) + ":" + std::string(key),
               number(burst), number(now), number(perSecond)});
  if (!reply) return true;  // Redis away: the request goes on to its own checks
  return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

}  // namespace gameserver
