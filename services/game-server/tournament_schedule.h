// The tournament calendar as the schedule and the operator move it. Every tournament is
// stored with its start, its close (the end of the open phase) and the start of the next
// one; the current tournament is the latest that has started. When the current one's next
// start passes with nothing scheduled, the weekly schedule continues: the next type in turn,
// a whole number of weeks after the last start. Open phases never overlap. Each new
// tournament is joined by `game.arena_bots` bot players with decks that follow its rule.
// All functions work inside a storage session (one transaction) and never throw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "services/game-server/catalogue.h"
#include "services/game-server/config.h"
#include "services/game-server/storage.h"

namespace gameserver {

// True when `latest` (the tournament with the latest start) leaves nothing current after
// `at`: its next start has passed, or there is no tournament at all.
bool scheduleDue(const std::optional<Tournament>& latest, std::int64_t at);
// The tournament the weekly schedule puts in place at `at` after `latest` (or, with none,
// where the schedule from `tournamentEpoch` places it). Not stored.
Tournament weeklyTournament(const std::optional<Tournament>& latest, std::int64_t at,
                            const ServerConfig& config);

// The deck rule of a tournament type: 1 only common cards, 3 at least five foil cards, 6 no
// epic card; every other type takes any deck. An empty deck follows no rule of type 3.
bool followsRule(int type, const std::vector<std::int32_t>& deck, const CardCatalogue& catalogue);

// Stores `t` (its close and next start as given) and lets the bots join; its id.
std::int32_t addTournament(StorageSession& s, Tournament t, const ServerConfig& config,
                           const CardCatalogue& catalogue, std::int64_t at);

// An operator's tournament of `type` from `start` (open 5 days, the next 7 days later or at
// the next one already scheduled). The tournament before it ends its cycle at `start`.
// "" and `id` set, or why it is refused (a bad type, an open phase it would overlap).
std::string scheduleByOperator(StorageSession& s, int type, std::int64_t start,
                               const std::array<int, 7>& prizes, const ServerConfig& config,
                               const CardCatalogue& catalogue, std::int64_t at, std::int32_t& id);

// Ends the open phase of tournament `id` now. "" or why it is refused (no such tournament,
// not open).
std::string closeTournament(StorageSession& s, std::int32_t id, std::int64_t at);

// Pays every prize of closed tournament `id` its players have not collected, as collecting
// would (the bracket's gold or gems, a random level-0 card of the bracket's rarity, the
// "GotReward" mark, one more "Arenas", the best position), and marks the tournament paid.
// Bots are never paid. "" with `paid` counting the players paid, or why it is refused.
std::string payTournament(StorageSession& s, std::int32_t id, const ServerConfig& config,
                          const CardCatalogue& catalogue, std::int64_t at, std::mt19937_64& random,
                          int& paid);

}  // namespace gameserver
