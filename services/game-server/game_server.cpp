/*
 * Turns a request into an answer: handle() times the call and records its outcome, while
 * answerRequest() strips the base path and the query, finds the route, asks the rate limiter and
 * runs the endpoint's handler. The constructor settles where request keys and rate-limit buckets
 * live: in Redis when it is configured, else in the storage's shared counters if it has them, else
 * in this process. mayWaitForDisk() does the same route lookup ahead of the request, so that the
 * front can choose the thread to run it on.
 */
#include "services/game-server/game_server.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "protocol/starter.h"
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/redis_counters.h"
#include "services/game-server/timed_storage.h"

namespace gameserver {
namespace {

constexpr std::string_view kBasePath = "/quorlin_php/";

std::unique_ptr<SharedCounters> redisFor(const ServerConfig& config) {
  std::string error;
  auto address = services::parseRedisUrl(config.redisUrl, &error);
  if (!address) return nullptr;  // none set (a bad one is refused with the settings)
  return std::make_unique<RedisCounters>(*address);
}

std::unique_ptr<RequestKeys> keysFor(SharedCounters* shared, const ServerConfig& config) {
  if (shared) return std::make_unique<SharedKeys>(*shared, config.keyLifetimeSeconds);
  return std::make_unique<KeyStore>(config.keyLifetimeSeconds, config.maxOutstandingKeys);
}

RouteTable allRoutes() {
  RouteTable routes;
  addAllRoutes(routes);
  return routes;
}

}  // namespace

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Uses gmtime_r, which fills a local struct, so concurrent requests share no buffer; 0 gives
// "1970-01-01 00:00:00".
std::string formatTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Members are built in the header's declaration order, which matters here: sharedCounters() reads
// storage_ and redis_, so both must come before keys_, limiter_ and limitClock_. Buckets shared
// between processes need wall time, because steady clocks of different machines have unrelated
// starting points.
GameServer::GameServer(ServerConfig config, CardCatalogue catalogue,
                       std::unique_ptr<Storage> storage, std::unique_ptr<Mailer> mailer,
                       Clock clock)
    : config_(std::move(config)),
      catalogue_(std::move(catalogue)),
      storage_(timedStorage(std::move(storage), metrics_)),
      mailer_(std::move(mailer)),
      clock_(std::move(clock)),
      redis_(config_.redisUrl.empty() ? nullptr : redisFor(config_)),
      keys_(keysFor(sharedCounters(), config_)),
      limiter_(config_.limits, sharedCounters()),
      limitClock_(sharedCounters() ? wallSeconds : steadySeconds),
      routes_(allRoutes()),
      requestMetrics_(metrics_, routes_) {}

Answer GameServer::handle(const Request& request) {
  using Outcome = RequestMetrics::Outcome;
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome = Outcome::answered;
  std::string_view endpoint;
  Answer answer = answerRequest(request, endpoint, outcome);
  requestMetrics_.observe(
      endpoint, outcome, answer.body,
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return answer;
}

Answer GameServer::answerRequest(const Request& request, std::string_view& endpoint,
                                 RequestMetrics::Outcome& outcome) {
  using Outcome = RequestMetrics::Outcome;
  std::string_view target = request.target;
  auto question = target.find('?');
  // Without a '?', find() gives npos and substr() keeps the whole target.
  std::string_view path = target.substr(0, question);
  // Stands for both 404 returns below; it becomes answered only once a route is found.
  outcome = Outcome::unknown;
  if (path.substr(0, kBasePath.size()) != kBasePath) return Answer{404, ""};
  auto route = routes_.find(path.substr(kBasePath.size()));
  if (route == routes_.end()) return Answer{404, ""};
  endpoint = route->first;  // the table's own text: it outlives the request
  outcome = Outcome::answered;
  try {
    // For "/quorlin_php/x?a=1" the route looked up is "x" and the query parsed here is "a=1".
    // Parsing sits inside the try, so a failure in it also ends as a 500.
    std::string_view query = question == std::string_view::npos ? "" : target.substr(question + 1);
    Call call{request, route->first, Params::parse(query),
              request.method == "POST" ? Params::parse(request.body) : Params{}};
    // Checked before the handler runs, so a limited request changes nothing there. The refusal
    // goes out with status 200 and its text as the body, like an ordinary answer.
    if (auto refusal =
            limiter_.check(endpoint, call.params, call.form, request.peer, limitClock_())) {
      outcome = Outcome::limited;
      return Answer{200, std::string(*refusal)};
    }
    return Answer{200, route->second.handler(*this, call)};
  } catch (const std::exception& e) {
    // Only the endpoint is named: the target may carry a key and digests.
    spdlog::error("{}: {}", endpoint, e.what());
    outcome = Outcome::failed;
    return Answer{500, ""};
  }
}

bool GameServer::exclusively(std::string_view name, const std::function<void()>& work) {
  // Without shared storage the work runs directly and no lock is taken here, so threads of this
  // process must be kept apart by the caller or by the work itself.
  if (auto* shared = storage_->shared()) return shared->exclusive(name, work);
  work();
  return true;
}

bool GameServer::mayWaitForDisk(std::string_view target) const {
  // A database or Redis across the network: every request waits for it (a read, a key, the
  // rate limits' buckets), and must not hold up an event loop while it does.
  if (redis_ || storage_->shared()) return true;
  // Must split the target as answerRequest() does. Unknown paths give false because they end in a
  // 404 without a handler; a known route relies on its writes flag, and a handler that waits for a
  // commit without it would block an event loop.
  std::string_view path = target.substr(0, target.find('?'));
  if (path.substr(0, kBasePath.size()) != kBasePath) return false;
  auto route = routes_.find(path.substr(kBasePath.size()));
  return route != routes_.end() && route->second.writes;
}

std::string GameServer::contentFile(std::string_view name) const {
  std::ifstream in(std::filesystem::path(config_.contentDir) / std::string(name), std::ios::binary);
  if (!in) return "";
  std::stringstream text;
  // An empty file also yields "", so callers cannot tell it from a missing one.
  text << in.rdbuf();
  return text.str();
}

Profile GameServer::newProfile(std::string device, std::string name) const {
  Profile p;
  p.device = std::move(device);
  p.name = std::move(name);
  // Capped by the catalogue, so a catalogue smaller than the starter set gives a smaller
  // collection.
  p.collection = protocol::starter::collection(
      std::min(protocol::starter::kCollectionSize, catalogue_.size()));
  p.deck0 = protocol::starter::kDeck;
  p.gold = 1000;
  // The clock is read once, and the times below derive from this value, so they stay consistent
  // with each other.
  p.created = now();
  p.lastMatch = p.created;
  // Minutes since the last claim and spin beyond the lobby's limits (1440 and 480): the daily
  // prize and the wheel are available from the first visit.
  p.lastDaily = p.created - (24 * 60 + 1) * 60;
  // 481 minutes back, one more than the wheel's 480; the daily prize above likewise goes back 1441
  // minutes.
  p.lastWheel = p.created - (8 * 60 + 1) * 60;
  return p;
}

}  // namespace gameserver
