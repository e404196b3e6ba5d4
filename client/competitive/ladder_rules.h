// Reading the standings answers and the season record, and the season countdown's label.
// Pure functions; what they do with bad input is said at each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::ladders {

// One entry of "ladder.php" (`LadderScript.LadderItem`) or "ladder_country.php"
// (`LadderCountryScript.LadderCountryItem`, no "ID"): every value as the server sent it.
struct LadderItem {
  std::string rank2, Elo, Name, ID, dummy;
};

// The entries of a ladder answer (a JSON array, read as the member "items" of an object);
// nullopt when it is not one. Entries that are not objects are skipped; members that are
// not texts read as "".
std::optional<std::vector<LadderItem>> parseLadder(std::string_view answer);

// The index of the first entry whose "ID", read as an integer, is `id`; nullopt when none.
std::optional<std::size_t> ownEntry(const std::vector<LadderItem>& items, std::int32_t id);

// One record of "lastMatches.php": "0" lost, anything else won.
struct MatchRow {
  bool won = false;
  std::string name, rating;
};
// The records of a history answer ("r;name;rating/" each, the last "/" dropped); a record
// with fewer than three fields is skipped.
std::vector<MatchRow> parseHistory(std::string_view answer);

// "season_timer.php": number, end, the server's time.
struct SeasonRecord {
  std::int32_t number = 0;
  std::int64_t secondsLeft = 0;
};
// Nullopt for an answer without three fields, a number that is not one, or dates that do
// not read.
std::optional<SeasonRecord> parseSeason(std::string_view answer);

// The season countdown: "03 days" (d > 1), "01 day" (d = 1), "05:00:00" (less than a day);
// `days` and `day` are the localised words.
std::string seasonLabel(double seconds, std::string_view days, std::string_view day);

}  // namespace quorlin::ladders
