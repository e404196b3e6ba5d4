/*
 * Turns the server's tournament text into a typed record and answers the page's questions about
 * it: whether a deck fits the type, which action is on offer, how the countdown reads and what a
 * position wins. A record that fails its basic checks is refused as a whole, while an unreadable
 * ranking only leaves that part empty with a reason. Apart from the prize notices, which read
 * counters and flags from the profile, results depend on the arguments alone.
 */
#include "client/competitive/arena_rules.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "client/competitive/answer_fields.h"
#include "client/profile/profile_keys.h"
#include "engine/core/date_time.h"
#include "protocol/arena_rules.h"

namespace quorlin::arena {
namespace {

using competitive::integer;
using competitive::member;

}  // namespace

std::optional<TournamentRecord> parseTournamentRecord(std::string_view answer) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  // Field 11 needs a slash after it too. The ranking is what remains and is never split, so a
  // slash inside a player's name does no harm.
  while (fields.size() < 12) {
    std::size_t slash = answer.find('/', at);
    if (slash == std::string_view::npos) return std::nullopt;
    fields.push_back(answer.substr(at, slash - at));
    at = slash + 1;
  }
  std::string_view rest = answer.substr(at);
  TournamentRecord r;
  auto id = integer(fields[0]);
  auto type = integer(fields[1]);
  auto start = engine::parseDateTime(fields[2]);
  auto now = engine::parseDateTime(fields[11]);
  if (!id || !type || *type < 0 || *type > 6 || !start || !now) return std::nullopt;
  r.tournamentId = *id;
  r.tournamentType = *type;
  r.tournamentStatus = std::string(fields[3]);
  r.open = fields[3] == "1";
  for (std::size_t i = 0; i < 7; ++i) r.valuePrizes[i] = std::string(fields[4 + i]);
  const std::int64_t phase =
      r.open ? protocol::arena::kOpenSeconds : protocol::arena::kCycleSeconds;
  // Both dates come from the answer, so the device clock plays no part. For a tournament that
  // began 600 s before the server's "now", the result is the phase length minus 600.
  r.remainingSeconds = engine::secondsBetween(*now, *start) + phase;
  // The client reads the array as the member "items" of an object.
  auto wrapped = nlohmann::json::parse("{\"items\":" + std::string(rest) + "}", nullptr, false);
  // Parsing was told not to throw, so bad text arrives here as a discarded value. An empty ranking
  // text ends up here as well, since nothing follows the colon in the wrapper.
  if (wrapped.is_discarded()) {
    r.rankingError = "the ranking is not JSON";
  } else if (!wrapped["items"].is_array()) {
    r.rankingError = "the ranking is " + std::string(wrapped["items"].type_name());
  } else {
    std::vector<LadderArenaItem> items;
    for (const auto& item : wrapped["items"]) {
      // Entries that are not objects are dropped, so the list can be shorter than the array sent.
      if (!item.is_object()) continue;
      items.push_back({member(item, "position"), member(item, "name"), member(item, "id"),
                       member(item, "dummy"), member(item, "GotReward")});
    }
    r.ranking = std::move(items);
  }
  return r;
}

std::string_view hintText(std::int32_t type) {
  static constexpr std::array<std::string_view, 7> kHints = {
      "Classic game rules!",
      "Your deck must contain only common cards!",
      "Be fast! Turns last only 10 seconds!",
      "Your deck must contain at least 5 golden cards!",
      "You will create a new deck every game start!",
      "Only player's positions are known, not the points!",
      "You can't have epic cards in your deck!"};
  // A type outside 0..6 gets the classic hint.
  return type >= 0 && type < 7 ? kHints[static_cast<std::size_t>(type)] : kHints[0];
}

bool deckFollowsRule(std::int32_t type, const std::vector<std::optional<Card>>& deck) {
  if (deck.size() != 15) return false;
  int golden = 0;
  for (const auto& card : deck) {
    if (!card) return false;
    if (type == 1 && card->rarity != 0) return false;
    if (type == 6 && card->rarity == 2) return false;
    golden += card->isFoil;
  }
  // Golden cards are counted for every type but decide only type 3, where 4 of them fail and 5
  // pass.
  return type != 3 || golden >= 5;
}

ButtonState actionButton(bool open, const LadderArenaItem* own, bool canPlay) {
  // A joined player keeps status 1 even when canPlay is false; only the visibility changes.
  if (open && own) return {1, canPlay, "FIGHT"};
  if (open) return {0, true, "JOIN"};
  if (own && own->GotReward != "1") return {2, true, "GET PRIZE"};
  return {-1, false, ""};
}

std::string countdownLabel(double seconds) {
  // 200000 s floor to 2 days and give "> 2 DAYS"; 18420 s are 5 whole hours and 420 s, giving
  // "05:07". A negative time floors below 0 and falls through to the last label.
  const double days = std::floor(seconds / 86400);
  if (days > 1) return "> " + std::to_string(static_cast<long long>(days)) + " DAYS";
  if (days == 1) return "> 1 DAY";
  if (seconds >= 60) {
    const auto whole = static_cast<long long>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 3600, whole % 3600 / 60);
    return text;
  }
  return "< 1 MINUTE";
}

// 9999 stands for "not a number", so a caller that must tell it from a real 9999 has to compare
// the text as well.
std::int32_t positionNumber(std::string_view position) { return integer(position).value_or(9999); }

std::string GetValueFromPosition(const std::array<std::string, 7>& prizes, std::int32_t pos) {
  // Relies on bracketOf giving a prizeIndex of 0..6, the size of the array.
  return prizes[static_cast<std::size_t>(protocol::arena::bracketOf(pos).prizeIndex)];
}

std::vector<Notice> prizeNotices(const Card& prize) {
  namespace keys = profile::keys;
  struct Row {
    bool holds;
    int flag;
    const char* title;
    const char* text;
  };
  const std::int32_t rare = profile::read(keys::CardRare), epic = profile::read(keys::CardEpic),
                     foil = profile::read(keys::CardFoil), arenas = profile::read(keys::Arenas),
                     best = profile::read(keys::ArenaBestPos);
  const bool golden = prize.isFoil;
  // The card and arena counters are compared for equality, so they must already include this
  // prize: CardRare going from 4 to 5 raises "Rare Finder", and at 6 that row no longer holds. The
  // position rows hold for any good enough best position, and only their flags silence them.
  const Row rows[] = {
      {rare == 1, 8, "Rare Owner", "Find a Rare Card"},
      {rare == 5, 9, "Rare Finder", "Find 5 Rare Cards"},
      {rare == 15, 10, "Rare Magnate", "Find 15 Rare Cards"},
      {epic == 1, 11, "Epic Owner", "Find an Epic Card"},
      {epic == 3, 12, "Epic Finder", "Find 3 Epic Cards"},
      {epic == 5, 13, "Epic Magnate", "Find 5 Epic Cards"},
      {golden && foil == 1, 27, "Golden Owner", "Find a golden card"},
      {golden && foil == 10, 28, "Golden Finder", "Find 10 golden cards"},
      {golden && foil == 50, 29, "Golden Finder", "Find 50 golden cards"},
      {prize.id >= 10000 && prize.id <= 10002, 30, "Golden Eggs", "Find a golden chicken"},
      {arenas == 1, 31, "Fresh Meat", "Participate in the arena"},
      {arenas == 5, 32, "Fighter", "Participate in 5 arenas"},
      {arenas == 20, 33, "Gladiator", "Participate in 20 arenas"},
      {best <= 10, 34, "Veteran", "End the arena on position 10 or better"},
      {best <= 1, 35, "Champion", "Win the Arena"},
  };
  std::vector<Notice> out;
  for (const Row& row : rows)
    if (row.holds && profile::read(keys::achievement(row.flag)) == 0)
      out.push_back({row.title, row.text});
  return out;
}

}  // namespace quorlin::arena
