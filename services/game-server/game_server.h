// The game server's request handler: every endpoint under "/quorlin_php/", independent of
// any socket. handle() takes one request and returns the answer text the client expects; it
// is thread-safe and never throws (a failure inside becomes a 500 answer). The HTTP front
// calls it for each request, tests call it directly (in-process transport).
//
// The endpoints live in modules (endpoints/), each adding its routes to the table; the keyed
// saves share the signed-write skeleton (signed_write.h). Season resets and the tournament
// schedule are kept by upkeep() on a timer (upkeep.h), not by the requests.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "services/game-server/catalogue.h"
#include "services/game-server/config.h"
#include "services/game-server/country_table.h"
#include "services/game-server/key_store.h"
#include "services/game-server/mailer.h"
#include "services/game-server/rate_limiter.h"
#include "services/game-server/request.h"
#include "services/game-server/request_metrics.h"
#include "services/game-server/room_records.h"
#include "services/game-server/routes.h"
#include "services/game-server/storage.h"
#include "services/metrics/registry.h"

namespace gameserver {

// Seconds since 1970 on the server's clock.
using Clock = std::function<std::int64_t()>;
std::int64_t systemSeconds();
// Seconds of a monotonic clock, for the rate limits of a single process.
double steadySeconds();
// Seconds since 1970, for rate limits several processes share.
double wallSeconds();
// "YYYY-MM-DD HH:MM:SS" in UTC: the date-time form of every answer.
std::string formatTime(std::int64_t seconds);

class GameServer {
 public:
  GameServer(ServerConfig config, CardCatalogue catalogue, std::unique_ptr<Storage> storage,
             std::unique_ptr<Mailer> mailer, Clock clock = systemSeconds);

  Answer handle(const Request& request);
  // False for the endpoints that only read (their answer never waits for a commit), which a
  // front may run on its event loop; true for every other target, and for every target when
  // the storage or the shared counters are another server's (PostgreSQL, Redis).
  bool mayWaitForDisk(std::string_view target) const;

  const ServerConfig& config() const { return config_; }
  const CardCatalogue& catalogue() const { return catalogue_; }
  // The table accounts take their country from; set before serving (empty by default).
  void setCountries(CountryTable countries) { countries_ = std::move(countries); }
  const CountryTable& countries() const { return countries_; }
  Storage& storage() { return *storage_; }
  // The server's figures (requests, refusals, latencies, storage times), read by /metrics.
  metrics::Registry& metrics() { return metrics_; }
  RequestKeys& keys() { return *keys_; }
  Mailer& mailer() { return *mailer_; }
  std::int64_t now() const { return clock_(); }
  // The room service's match records (room_records.h) and the reports they refused.
  RoomRecordKeeper& roomRecords() { return *roomRecords_; }
  std::atomic<std::int64_t> refusedReports{0};
  // The clock the rate limits run on (steadySeconds unless a test sets its own).
  void setLimitClock(std::function<double()> clock) { limitClock_ = std::move(clock); }

  // The profile a new account starts with (starter collection and deck, gold, and the daily
  // prize and wheel already available).
  Profile newProfile(std::string device, std::string name) const;
  // The text of a content file ("news.txt", ...), "" when it is missing.
  std::string contentFile(std::string_view name) const;

  // Runs `work` in this process alone among those serving the database (at once when it is
  // the only one); false when the lock could not be taken, `work` not run.
  bool exclusively(std::string_view name, const std::function<void()>& work);
  // Upkeep (upkeep.cpp), exclusively: applies the rating reset of every season that began since the
  // last one applied, starts the scheduled tournament when the last one's cycle is over, and pays
  // the prizes left uncollected of tournaments whose next one has started
  // (`arena.pay_uncollected`).
  void upkeep();
  // Puts the weekly schedule's tournament in place when it is due: a read, and a write
  // transaction only when a tournament must be created.
  void ensureTournamentScheduled();
  // Starts a tournament of `type` now, ending the open phase of the current one (admin
  // "start-tournament", tests); its id, or nullopt.
  std::optional<std::int32_t> startTournament(int type);

 private:
  // Where keys and buckets several processes share live: Redis, else the database; null
  // when this process keeps them in memory.
  SharedCounters* sharedCounters() {
    return redis_ ? redis_.get() : static_cast<SharedCounters*>(storage_->shared());
  }
  // handle() without its figures: the endpoint found (empty when none) and how it ended.
  Answer answerRequest(const Request& request, std::string_view& endpoint,
                       RequestMetrics::Outcome& outcome);
  void maintainSeasons();
  void payFinishedTournaments();
  void forgetOldRecords();

  ServerConfig config_;
  metrics::Registry metrics_;  // before the storage, which it times
  CardCatalogue catalogue_;
  CountryTable countries_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<Mailer> mailer_;
  Clock clock_;
  std::unique_ptr<SharedCounters> redis_;  // when `redis.url` is set
  std::unique_ptr<RequestKeys> keys_;
  RateLimiter limiter_;
  std::function<double()> limitClock_;
  RouteTable routes_;
  RequestMetrics requestMetrics_;
  std::mutex upkeepMutex_;
  std::int64_t recordsForgottenAt_ = 0;  // under upkeepMutex_
  std::unique_ptr<RoomRecordKeeper> roomRecords_ = std::make_unique<RoomRecordKeeper>(*this);
};

}  // namespace gameserver
