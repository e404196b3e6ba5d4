// Operator commands run on the same binary as the server (quorlin-server seed-bots, ...).
// Each returns a text for the operator and sets `ok`; none needs the server to be running
// (they work on the same database and content folder; SQLite lets them run beside it).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/game-server/game_server.h"

namespace gameserver {

// Work a caller adds to a command's own transaction, run only when the command's change is
// about to commit (the operator console writes its audit entry so: logged if and only if done).
using InTransaction = std::function<void(StorageSession&)>;

// Creates `count` bot accounts ("Quorbot" + number) with ratings spread from 0 to 5000 and a
// playable deck each, so that a fresh server can answer "findEnemy.php".
std::string seedBots(GameServer& server, int count, std::uint64_t seed, bool& ok);
// Starts a tournament of `type` (0..6) now; the schedule continues 7 days after it.
std::string startTournamentNow(GameServer& server, int type, bool& ok);
// Tournaments and seasons (admin_tournaments.cpp). TIME texts are "YYYY-MM-DD HH:MM:SS" in
// UTC, the form of every answer; each command works on the stored calendar, so a serving
// server sees it at its next request.
// A time text in seconds since 1970; nullopt when it does not read.
std::optional<std::int64_t> parseTime(const std::string& text);
// "a,b,c,d,e,f,g": seven prizes of at least 0; nullopt otherwise.
std::optional<std::array<int, 7>> parsePrizes(const std::string& text);
// A tournament of `type` from `start` (now when nullopt) with `prizes` (the configured ones
// when nullopt); refused inside another open phase.
std::string scheduleTournamentCommand(GameServer& server, int type,
                                      std::optional<std::int64_t> start,
                                      std::optional<std::array<int, 7>> prizes, bool& ok,
                                      const InTransaction& also = {});
std::string listTournaments(GameServer& server, bool& ok);
// One tournament with its phases and standings: position, account, name, rating, collected.
std::string showTournament(GameServer& server, std::int32_t id, bool& ok);
std::string closeTournamentCommand(GameServer& server, std::int32_t id, bool& ok,
                                   const InTransaction& also = {});
std::string payTournamentCommand(GameServer& server, std::int32_t id, bool& ok,
                                 const InTransaction& also = {});
// "scheduled", "open", "closed" or "closed, paid" at `at`.
std::string tournamentPhase(const Tournament& t, std::int64_t at);
std::string showSeason(GameServer& server, bool& ok);
std::string rollSeasonCommand(GameServer& server, bool& ok, const InTransaction& also = {});
std::string setSeasonEndCommand(GameServer& server, const std::string& time, bool& ok,
                                const InTransaction& also = {});
// Writes a content file of the content folder atomically ("news.txt", "warning.txt", ...).
std::string writeContentFile(GameServer& server, const std::string& name, const std::string& text,
                             bool& ok);
// The news record: four "#"-separated fields; "#" inside a field is refused.
std::string setNews(GameServer& server, const std::string& title, const std::string& text,
                    const std::string& button, const std::string& link, bool& ok);
// Creates a player account as registration does (the new account's profile) for `name`,
// bound to a new random device identifier; answers "player <id> device <device>". Refuses a
// name that registration would refuse or that is taken. For testers and load tests.
std::string createPlayer(GameServer& server, const std::string& name, bool& ok);
// Puts a locked chest into an account's first free slot, as the award after a ranked
// victory does (the kind follows the account's chest count). For testers.
std::string grantChest(GameServer& server, std::int32_t id, bool& ok);
// Sets an account's ranked rating (0 or more), so a tester reaches a rank at once (a campaign
// world's key, ranked bands). For testers; the audit log keeps no entry, the rating is no
// balance of the ledger.
std::string setRating(GameServer& server, std::int32_t id, std::int32_t rating, bool& ok);
// A readable dump of one account (no device identifier beyond its first characters).
std::string showPlayer(GameServer& server, std::int32_t id, bool& ok);
// The account's audit log, newest first: time, kind, client address, device before and after
// (first characters only), mail before and after.
std::string showAudit(GameServer& server, std::int32_t id, bool& ok);
// The account's ledger, newest first: time, cause, the changes of gold, gems, dust and cards,
// and the economy rules a logged save broke.
std::string showLedger(GameServer& server, std::int32_t id, bool& ok);
// An operator's grant (negative amounts take away; never below 0 nor above the ceilings),
// written to the ledger with the cause "admin" and `reason` as its note.
std::string grantCurrency(GameServer& server, std::int32_t id, std::int32_t gold, std::int32_t gems,
                          std::int32_t dust, bool& ok, const std::string& reason = "",
                          const InTransaction& also = {});
// One value of an account that testers may set with `set-player` (flag without "--").
struct PlayerField {
  std::string_view flag;
  std::string_view meaning;
  std::int32_t Profile::*field;
};
// The settable values: gold, gems, wheel wins, mine progress, daily index and the counters.
const std::vector<PlayerField>& playerFields();
// What `set-player` was asked for: a value per field of playerFields() (same order; nullopt:
// unchanged), and whether the wheel and the daily prize become due now.
struct PlayerSettings {
  std::vector<std::optional<std::int32_t>> values;
  bool wheelDue = false, dailyDue = false;
};
// Sets an account's values absolutely, for testers preparing an account. Every value is
// checked first (ranges, mine progress in steps of 5, ceilings) and nothing is stored when
// one is refused; a change of gold or gems is written to the ledger with the cause "admin".
// Bots are refused.
std::string setPlayer(GameServer& server, std::int32_t id, const PlayerSettings& settings,
                      bool& ok);
// Moves the account back to the device it had before its latest device move that is not
// reverted yet (so repeated reverts walk back through a run of moves), logged as "revert".
// Refused when there is no such move.
std::string revertDevice(GameServer& server, std::int32_t id, bool& ok,
                         const InTransaction& also = {});
// The first characters of a device identifier (or any identifier or key): enough to tell
// them apart in a listing, not enough to use one. "-" for an empty one.
std::string devicePrefix(const std::string& device);
// Writes the newest stored record of the room named `room` (protocol/match_record.h) as JSON
// to `path` ("" : match-<room>.json); answers what it wrote, or why not.
std::string exportMatch(GameServer& server, const std::string& room, std::string path, bool& ok);

}  // namespace gameserver
