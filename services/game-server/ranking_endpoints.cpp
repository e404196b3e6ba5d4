// Ladders, match history and the season timer: plain reads of standings the server keeps.
#include <nlohmann/json.hpp>

#include "services/game-server/game_server.h"

namespace gameserver {
namespace {

constexpr int kLadderRows = 100;
constexpr int kHistoryRows = 10;

}  // namespace

std::string GameServer::ladder(Call&) {
  std::vector<PlayerRow> rows;
  // A failed read answers "-1", while a ladder without players is a valid empty array.
  if (!storage_->read([&](StorageSession& s) { rows = s.ladder(kLadderRows); })) return "-1";
  nlohmann::json list = nlohmann::json::array();
  // Ranks follow the order storage returns, so players with equal ratings still get different
  // ranks.
  int rank = 0;
  for (const auto& r : rows)
    list.push_back({{"rank2", std::to_string(++rank)},
                    {"Elo", std::to_string(r.elo)},
                    {"Name", r.name},
                    {"ID", std::to_string(r.id)},
                    {"dummy", ""}});
  // By default dump throws on invalid UTF-8; the replace handler substitutes the bad bytes, so one
  // damaged name cannot cost everyone the ladder.
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string GameServer::ladderCountry(Call&) {
  std::vector<std::pair<std::string, std::int32_t>> rows;
  if (!storage_->read([&](StorageSession& s) { rows = s.countryLadder(kLadderRows); })) return "-1";
  nlohmann::json list = nlohmann::json::array();
  int rank = 0;
  for (const auto& [country, rating] : rows)
    list.push_back({{"rank2", std::to_string(++rank)},
                    {"Elo", std::to_string(rating)},
                    {"Name", country},
                    {"dummy", ""}});
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string GameServer::lastMatches(Call& call) {
  auto id = intParam(call.params, "id");
  if (!id) return "-1";
  std::vector<HistoryRow> rows;
  // A failed read and an empty history give the same answer.
  if (!storage_->read([&](StorageSession& s) { rows = s.history(*id, kHistoryRows); }) ||
      rows.empty())
    return "-1";
  std::string answer;
  // Each match reads won;opponent;rating and ends in a slash, the last one included, as in
  // "1;Ana;1200/".
  for (const auto& r : rows)
    answer +=
        std::string(r.won ? "1" : "0") + ";" + r.opponent + ";" + std::to_string(r.rating) + "/";
  return answer;
}

std::string GameServer::seasonTimer(Call&) {
  // The clock is read once, so the season number, its end and the current time belong to the same
  // moment, even at a season change.
  std::int64_t at = now();
  return std::to_string(seasonNumber(at)) + "/" + formatTime(seasonEnd(at)) + "/" + formatTime(at);
}

}  // namespace gameserver
