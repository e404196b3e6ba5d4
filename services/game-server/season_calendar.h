// The season calendar. Season n of the configured calendar runs from `season_epoch` +
// (n-1)·`season_days` days; an operator moves it by storing an anchor ("season_anchor" in
// the server state: season N ends at a time), after which each season lasts `season_days`
// again. Every reader takes the calendar from storage, so a command run beside a serving
// server is seen at its next request. The rating reset of a season is applied once: the
// server state's "season" holds the last season whose reset is done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/game-server/config.h"
#include "services/game-server/storage.h"

namespace gameserver {

struct SeasonAnchor {
  int number = 1;
  std::int64_t end = 0;
};

struct Season {
  int number = 1;
  std::int64_t end = 0;
};

// The stored anchor; nullopt when there is none or it does not read ("N/seconds").
std::optional<SeasonAnchor> storedSeasonAnchor(StorageSession& s);
// The season running at `at`.
Season seasonAt(const std::optional<SeasonAnchor>& anchor, std::int64_t at,
                const ServerConfig& config);
Season currentSeason(StorageSession& s, std::int64_t at, const ServerConfig& config);

// Applies the reset of every season that began since the last one applied (at most 12 at
// once; a fresh database starts in the current season without a reset). The season now.
Season applySeasonResets(StorageSession& s, std::int64_t at, const ServerConfig& config);

// The operator's commands. roll: the next season starts now (lasting `season_days`), its
// reset applied here, once. set-end: the current season ends at `end` (after `at`).
// Both answer a text for the operator; `ok` false when refused.
std::string rollSeason(StorageSession& s, std::int64_t at, const ServerConfig& config);
std::string setSeasonEnd(StorageSession& s, std::int64_t end, std::int64_t at,
                         const ServerConfig& config, bool& ok);
std::string describeSeason(StorageSession& s, std::int64_t at, const ServerConfig& config);

}  // namespace gameserver
