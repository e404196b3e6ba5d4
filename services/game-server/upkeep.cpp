// Season resets and the weekly tournament schedule. Seasons last `seasonDays` from
// `seasonEpoch`; at each new season every rating above the cap moves halfway down to it. A
// tournament is open for 5 days; the next one starts 7 days after it, with the next type in
// turn (or, on a fresh database, where the schedule from `tournamentEpoch` places it).
#include "services/game-server/upkeep.h"

#include <spdlog/spdlog.h>

#include "services/game-server/validation.h"

namespace gameserver {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kWeek = 7 * kDay;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

void GameServer::upkeep() {
  std::lock_guard lock(upkeepMutex_);
  try {
    maintainSeasons();
    scheduleTournament();
  } catch (const std::exception& e) {
    spdlog::error("upkeep: {}", e.what());
  }
}

int GameServer::seasonNumber(std::int64_t at) const {
  std::int64_t length = config_.seasonDays * kDay;
  return static_cast<int>(
      std::max<std::int64_t>(1, 1 + floorDiv(at - config_.seasonEpoch, length)));
}

std::int64_t GameServer::seasonEnd(std::int64_t at) const {
  return config_.seasonEpoch +
         static_cast<std::int64_t>(seasonNumber(at)) * config_.seasonDays * kDay;
}

void GameServer::maintainSeasons() {
  int current = seasonNumber(now());
  if (current <= appliedSeason_) return;
  bool ok = storage_->write([&](StorageSession& session) {
    auto stored = session.meta("season");
    // A fresh database starts in the current season without a reset.
    int applied = stored ? parseInt32(*stored).value_or(current) : current;
    for (int season = applied; season < current && season < applied + 12; ++season)
      session.lowerRatingsAbove(config_.seasonResetCap);
    if (applied < current)
      spdlog::info("season {} began: ratings above {} lowered", current, config_.seasonResetCap);
    session.putMeta("season", std::to_string(current));
    return true;
  });
  if (ok) appliedSeason_ = current;
}

void GameServer::scheduleTournament() {
  std::int64_t at = now();
  auto due = [&](const std::optional<Tournament>& latest) {
    return !latest || at >= latest->start + kWeek;
  };
  std::optional<Tournament> latest;
  if (!storage_->read([&](StorageSession& s) { latest = s.latestTournament(); }) || !due(latest))
    return;
  storage_->write([&](StorageSession& session) {
    auto latest = session.latestTournament();
    if (!due(latest)) return false;
    Tournament next;
    next.prizes = config_.tournamentPrizes;
    if (latest) {
      // The schedule continues from the last tournament, types in turn.
      next.start = latest->start + floorDiv(at - latest->start, kWeek) * kWeek;
      next.type = (latest->type + 1) % 7;
    } else {
      std::int64_t k = floorDiv(at - config_.tournamentEpoch, kWeek);
      next.start = config_.tournamentEpoch + k * kWeek;
      next.type = static_cast<int>(((k % 7) + 7) % 7);
    }
    next.id = session.insertTournament(next);
    spdlog::info("tournament {} of type {} starts {}", next.id, next.type, formatTime(next.start));
    return true;
  });
}

std::optional<std::int32_t> GameServer::startTournament(int type) {
  std::optional<std::int32_t> id;
  storage_->write([&](StorageSession& session) {
    Tournament t;
    t.type = type;
    t.start = now();
    t.prizes = config_.tournamentPrizes;
    id = session.insertTournament(t);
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
