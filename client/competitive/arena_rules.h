// The arena page's rules without the screen: reading the tournament record, the deck rule of
// each tournament type, the action button's state, the countdown's label and the prize of a
// ranking position. Pure functions; bad input gives the failure values documented below.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/catalogue/card.h"

namespace quorlin::arena {

// One ranking entry (`LadderArenaItem`): every value as the server sent it.
struct LadderArenaItem {
  std::string position, name, id, dummy, GotReward;
};

// The answer of "tournament.php": fields 0..11 separated by "/", and the ranking, which is the
// whole rest of the answer after field 11.
struct TournamentRecord {
  std::int32_t tournamentId = 0;
  std::int32_t tournamentType = 0;
  std::string tournamentStatus;  // "1" open
  bool open = false;
  std::array<std::string, 7> valuePrizes;
  std::int64_t remainingSeconds = 0;  // to the close (open) or to the next start (closed)
  // Null when the ranking is not a JSON array (the "null" of a tournament nobody joined, or
  // a text that does not parse); `rankingError` then says why.
  std::optional<std::vector<LadderArenaItem>> ranking;
  std::string rankingError;
};

// Nullopt for an answer the page cannot show: empty, fewer than 13 fields, an identifier or
// type that is not an integer (type 0..6), or a date of field 2 or 11 that does not read.
std::optional<TournamentRecord> parseTournamentRecord(std::string_view answer);

// The hint of a type (the text shown through the localisation service); type 2 names the
// 10 s turns the arena match really has.
std::string_view hintText(std::int32_t type);

// The type's deck rule on the active deck's entries (null: an entry that names no card).
// Every type needs 15 entries that all name cards; 1: only common cards; 3: at least 5
// golden ones; 6: no epic card.
bool deckFollowsRule(std::int32_t type, const std::vector<std::optional<Card>>& deck);

// The action button (`TOURNAMENT_BUTTON_STATUS` 0 join, 1 fight, 2 collect; -1 none).
struct ButtonState {
  int status = -1;
  bool shown = false;
  std::string label;
};
ButtonState actionButton(bool open, const LadderArenaItem* own, bool canPlay);

// The countdown's label for `seconds` left: "> 3 DAYS", "> 1 DAY", "05:07" (hours and
// minutes), "< 1 MINUTE".
std::string countdownLabel(double seconds);

// The prize value of the bracket of a position text (`GetValueFromPosition`); a position that
// is not a number takes the last bracket.
std::int32_t positionNumber(std::string_view position);
std::string GetValueFromPosition(const std::array<std::string, 7>& prizes, std::int32_t pos);

// The achievement notices after a prize, in table order: the ones whose condition holds and
// whose redeem flag is 0 (the flags are read from the profile).
struct Notice {
  std::string title, text;
};
std::vector<Notice> prizeNotices(const Card& prize);

}  // namespace quorlin::arena
