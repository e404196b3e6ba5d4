/*
 * Works out which season a moment belongs to and lowers ratings once a new one has begun. The
 * season follows from a stored anchor (a number and its end) or, without one, from the configured
 * epoch, and continues in whole season lengths. A separate stored number says up to which season
 * the resets were applied. Operator changes first apply what is due under the old anchor and then
 * store the new one.
 */
#include "services/game-server/season_calendar.h"

#include <spdlog/spdlog.h>

#include "services/game-server/game_server.h"
#include "services/game-server/validation.h"

namespace gameserver {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr int kMostResetsAtOnce = 12;

// Rounds down where plain division rounds toward zero: -1 over 86400 gives -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

void storeAnchor(StorageSession& s, const SeasonAnchor& anchor) {
  s.putMeta("season_anchor", std::to_string(anchor.number) + "/" + std::to_string(anchor.end));
}

}  // namespace

std::optional<SeasonAnchor> storedSeasonAnchor(StorageSession& s) {
  auto text = s.meta("season_anchor");
  if (!text) return std::nullopt;
  auto slash = text->find('/');
  if (slash == std::string::npos) return std::nullopt;
  auto number = parseInt32(std::string_view(*text).substr(0, slash));
  std::int64_t end = 0;
  try {
    std::size_t used = 0;
    std::string rest = text->substr(slash + 1);
    end = std::stoll(rest, &used);
    // Trailing characters make the anchor invalid, and the configured calendar applies instead.
    if (used != rest.size()) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!number || *number < 1) return std::nullopt;
  return SeasonAnchor{*number, end};
}

Season seasonAt(const std::optional<SeasonAnchor>& anchor, std::int64_t at,
                const ServerConfig& config) {
  const std::int64_t length = config.seasonDays * kDay;
  if (!anchor) {
    // With 30-day seasons, day 45 after the epoch gives n = 2, ending on day 60. Moments before
    // the epoch count as season 1.
    std::int64_t n = std::max<std::int64_t>(1, 1 + floorDiv(at - config.seasonEpoch, length));
    return Season{static_cast<int>(n), config.seasonEpoch + n * length};
  }
  // The end is exclusive: at that very second the next season runs. With 30-day seasons, 31 days
  // past the end is two seasons later.
  if (at < anchor->end) return Season{anchor->number, anchor->end};
  std::int64_t later = 1 + floorDiv(at - anchor->end, length);
  return Season{anchor->number + static_cast<int>(later), anchor->end + later * length};
}

Season currentSeason(StorageSession& s, std::int64_t at, const ServerConfig& config) {
  return seasonAt(storedSeasonAnchor(s), at, config);
}

Season applySeasonResets(StorageSession& s, std::int64_t at, const ServerConfig& config) {
  Season now = currentSeason(s, at, config);
  auto stored = s.meta("season");
  // With no number stored, the current season counts as applied: nothing is lowered, but the
  // number is recorded below.
  int applied = stored ? parseInt32(*stored).value_or(now.number) : now.number;
  // One pass for each season missed, at most twelve; the number stored afterwards is the current
  // one even if the limit cut the passes short.
  for (int season = applied; season < now.number && season < applied + kMostResetsAtOnce; ++season)
    s.lowerRatingsAbove(config.seasonResetCap);
  if (applied < now.number)
    spdlog::info("season {} began: ratings above {} lowered", now.number, config.seasonResetCap);
  if (!stored || applied < now.number) s.putMeta("season", std::to_string(now.number));
  return now;
}

std::string rollSeason(StorageSession& s, std::int64_t at, const ServerConfig& config) {
  Season before = applySeasonResets(s, at, config);
  SeasonAnchor next{before.number + 1, at + config.seasonDays * kDay};
  storeAnchor(s, next);
  // The new anchor makes the season one higher than the number just stored, so this second call
  // performs exactly one reset.
  applySeasonResets(s, at, config);
  return "season " + std::to_string(next.number) + " started, ends " + formatTime(next.end) +
         "; ratings above " + std::to_string(config.seasonResetCap) + " lowered";
}

std::string setSeasonEnd(StorageSession& s, std::int64_t end, std::int64_t at,
                         const ServerConfig& config, bool& ok) {
  if (end <= at) {
    ok = false;
    return "the end must be in the future (season roll ends the season now)";
  }
  // Overdue resets come first, so the anchor takes the number of the season now running; moving
  // its end lowers no ratings by itself.
  Season now = applySeasonResets(s, at, config);
  storeAnchor(s, SeasonAnchor{now.number, end});
  ok = true;
  return "season " + std::to_string(now.number) + " ends " + formatTime(end);
}

// Reads without applying resets, so the last reset shown may lag behind the current season.
std::string describeSeason(StorageSession& s, std::int64_t at, const ServerConfig& config) {
  Season now = currentSeason(s, at, config);
  auto applied = s.meta("season");
  return "season " + std::to_string(now.number) + " ends " + formatTime(now.end) +
         (storedSeasonAnchor(s) ? " (moved by an operator)" : " (configured calendar)") +
         "\nlast reset applied: season " + applied.value_or("none") +
         "\nreset cap: " + std::to_string(config.seasonResetCap) + "\n";
}

}  // namespace gameserver
