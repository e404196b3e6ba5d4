/*
 * Turns the text answers for ladders, match history and the season into typed records, and a
 * number of seconds into the countdown's label. A ladder or season that cannot be read comes back
 * as nullopt, while the history reader drops bad records and keeps the rest.
 */
#include "client/competitive/ladder_rules.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "client/competitive/answer_fields.h"
#include "engine/core/date_time.h"
#include "engine/core/text.h"

namespace quorlin::ladders {
namespace {

using competitive::integer;
using competitive::member;

}  // namespace

std::optional<std::vector<LadderItem>> parseLadder(std::string_view answer) {
  // Parsing runs with exceptions off, so bad JSON gives a discarded value. An empty answer becomes
  // {"items":}, which is discarded too.
  auto wrapped = nlohmann::json::parse("{\"items\":" + std::string(answer) + "}", nullptr, false);
  if (wrapped.is_discarded() || !wrapped["items"].is_array()) return std::nullopt;
  std::vector<LadderItem> items;
  for (const auto& item : wrapped["items"]) {
    if (!item.is_object()) continue;
    items.push_back({member(item, "rank2"), member(item, "Elo"), member(item, "Name"),
                     member(item, "ID"), member(item, "dummy")});
  }
  return items;
}

std::optional<std::size_t> ownEntry(const std::vector<LadderItem>& items, std::int32_t id) {
  // An ID that does not read as an integer gives an empty optional, which equals no id.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (integer(items[i].ID) == id) return i;
  return std::nullopt;
}

std::vector<MatchRow> parseHistory(std::string_view answer) {
  // For example "1;Ann;1500/0;Bob;1480/" gives two rows, Ann won and Bob lost.
  if (!answer.empty() && answer.back() == '/') answer.remove_suffix(1);
  std::vector<MatchRow> rows;
  if (answer.empty()) return rows;
  for (const std::string& record : engine::text::split(answer, '/')) {
    auto fields = engine::text::split(record, ';');
    if (fields.size() < 3) continue;
    rows.push_back({fields[0] != "0", fields[1], fields[2]});
  }
  return rows;
}

std::optional<SeasonRecord> parseSeason(std::string_view answer) {
  auto fields = engine::text::split(answer, '/');
  if (fields.size() < 3) return std::nullopt;
  auto number = integer(fields[0]);
  auto end = engine::parseDateTime(fields[1]);
  auto now = engine::parseDateTime(fields[2]);
  if (!number || !end || !now) return std::nullopt;
  // Counted from the server's time in the same answer, so the device's clock plays no part.
  return SeasonRecord{*number, engine::secondsBetween(*now, *end)};
}

std::string seasonLabel(double seconds, std::string_view days, std::string_view day) {
  // 90000 s is 1.04 days, floored to 1, "01" and the `day` word; 172800 s gives "02" and `days`.
  const double wholeDays = std::floor(seconds / 86400);
  char text[32];
  if (wholeDays >= 1) {
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(wholeDays));
    return std::string(text) + " " + std::string(wholeDays > 1 ? days : day);
  }
  // Negative time is held at "00:00:00"; 3725 s gives "01:02:05".
  const auto whole = static_cast<long long>(std::max(0.0, seconds));
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole % 3600 / 60,
                whole % 60);
  return text;
}

}  // namespace quorlin::ladders
