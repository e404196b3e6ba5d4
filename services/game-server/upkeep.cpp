// Season resets, the weekly tournament schedule and the prizes left uncollected; the
// calendars themselves live in storage (season_calendar.h, tournament_schedule.h), so an
// operator's command run beside the server is seen here too.
#include "services/game-server/upkeep.h"

#include <spdlog/spdlog.h>

#include "services/game-server/season_calendar.h"
#include "services/game-server/tournament_schedule.h"
#include "services/game-server/validation.h"

namespace gameserver {

void GameServer::upkeep() {
  std::lock_guard lock(upkeepMutex_);
  // Every process on a shared database keeps the calendars, one at a time: each finds done
  // what another did before it.
  bool ran = exclusively("upkeep", [this] {
    try {
      maintainSeasons();
      ensureTournamentScheduled();
      payFinishedTournaments();
      forgetOldRecords();
      if (auto* shared = sharedCounters()) shared->dropKeysExpiredAt(now());
    } catch (const std::exception& e) {
      spdlog::error("upkeep: {}", e.what());
    }
  });
  if (!ran) spdlog::warn("upkeep skipped: the database is unreachable");
}

// Match records older than their keep time go, checked once an hour.
void GameServer::forgetOldRecords() {
  const std::int64_t at = now();
  if (at < recordsForgottenAt_ + 3600) return;
  std::int64_t forgotten = 0;
  if (storage_->write([&](StorageSession& s) {
        forgotten = s.forgetRecordsBefore(at - std::int64_t{config_.recordKeepDays} * 86400);
        return true;
      }))
    recordsForgottenAt_ = at;
  if (forgotten > 0)
    spdlog::info("{} match records older than {} days forgotten", forgotten,
                 config_.recordKeepDays);
}

void GameServer::maintainSeasons() {
  std::int64_t at = now();
  bool due = false;
  // A read first: the write transaction only when a season's reset is waiting.
  if (!storage_->read([&](StorageSession& s) {
        auto applied = s.meta("season");
        due = !applied || parseInt32(*applied).value_or(0) < currentSeason(s, at, config_).number;
      }) ||
      !due)
    return;
  storage_->write([&](StorageSession& s) {
    applySeasonResets(s, at, config_);
    return true;
  });
}

void GameServer::ensureTournamentScheduled() {
  std::int64_t at = now();
  std::optional<Tournament> latest;
  if (!storage_->read([&](StorageSession& s) { latest = s.latestTournament(); }) ||
      !scheduleDue(latest, at))
    return;
  storage_->write([&](StorageSession& s) {
    auto latest = s.latestTournament();
    if (!scheduleDue(latest, at)) return false;
    addTournament(s, weeklyTournament(latest, at, config_), config_, catalogue_, at);
    return true;
  });
}

void GameServer::payFinishedTournaments() {
  if (!config_.payUncollected) return;
  std::int64_t at = now();
  std::vector<std::int32_t> due;
  storage_->read([&](StorageSession& s) {
    for (const Tournament& t : s.tournaments(16))
      if (!t.paid && at >= t.nextStart && at >= t.close) due.push_back(t.id);
  });
  for (std::int32_t id : due) {
    int paid = 0;
    std::mt19937_64 random(std::random_device{}());
    storage_->write([&](StorageSession& s) {
      return payTournament(s, id, config_, catalogue_, at, random, paid).empty();
    });
    if (paid > 0) spdlog::info("tournament {}: {} uncollected prizes paid", id, paid);
  }
}

std::optional<std::int32_t> GameServer::startTournament(int type) {
  std::optional<std::int32_t> id;
  std::int64_t at = now();
  storage_->write([&](StorageSession& s) {
    // Starting now ends the open phase of the current tournament.
    if (auto current = s.currentTournament(at); current && current->openAt(at))
      closeTournament(s, current->id, at);
    std::int32_t made = 0;
    if (!scheduleByOperator(s, type, at, config_.tournamentPrizes, config_, catalogue_, at, made)
             .empty())
      return false;
    id = made;
    return true;
  });
  return id;
}

UpkeepTimer::UpkeepTimer(GameServer& server, std::chrono::milliseconds period)
    : thread_([this, &server, period] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
          lock.unlock();
          server.upkeep();
          lock.lock();
        }
      }) {
  // Runs once before the thread's first wait is over, so a fresh database has its
  // tournament before the first request.
  server.upkeep();
}

UpkeepTimer::~UpkeepTimer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

}  // namespace gameserver
