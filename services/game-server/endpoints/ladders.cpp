// Ladders and match history: plain reads of standings the server keeps.
#include <nlohmann/json.hpp>

#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

// Passed to both ladder queries; the handlers send whatever rows come back and do not trim them
// again.
constexpr int kLadderRows = 100;
constexpr int kHistoryRows = 10;

std::string ladder(GameServer& server, Call&) {
  std::vector<PlayerRow> rows;
  if (!server.storage().read([&](StorageSession& s) { rows = s.ladder(kLadderRows); })) return "-1";
  nlohmann::json list = nlohmann::json::array();
  // The rank is the row's position, so it relies on the order storage returns. Equal ratings still
  // get different ranks: two players at 1500 in front become "1" and "2".
  int rank = 0;
  for (const auto& r : rows)
    list.push_back({{"rank2", std::to_string(++rank)},
                    {"Elo", std::to_string(r.elo)},
                    {"Name", r.name},
                    {"ID", std::to_string(r.id)},
                    {"dummy", ""}});
  // With the replace handler, a name holding invalid UTF-8 gets a substitute character; the
  // default handler would throw and lose the whole list. An empty ladder gives "[]", not "-1".
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ladderCountry(GameServer& server, Call&) {
  std::vector<std::pair<std::string, std::int32_t>> rows;
  if (!server.storage().read([&](StorageSession& s) { rows = s.countryLadder(kLadderRows); }))
    return "-1";
  nlohmann::json list = nlohmann::json::array();
  int rank = 0;
  // Rows have the same shape as the player ladder's, with the country in "Name" but no "ID".
  for (const auto& [country, rating] : rows)
    list.push_back({{"rank2", std::to_string(++rank)},
                    {"Elo", std::to_string(rating)},
                    {"Name", country},
                    {"dummy", ""}});
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string lastMatches(GameServer& server, Call& call) {
  WireFields fields(wire::kLastMatches, call);
  auto id = fields.integer("id");
  if (!id) return "-1";
  std::vector<HistoryRow> rows;
  // An account without matches gets the same "-1" as a failed read, unlike the ladders.
  if (!server.storage().read([&](StorageSession& s) { rows = s.history(*id, kHistoryRows); }) ||
      rows.empty())
    return "-1";
  // A win over Ann with rating 1200 adds "1;Ann;1200/", or "1;Ann;1200;bot/" against a bot.
  std::string answer;
  // A fourth field names the match's room ("bot" for a bot match), so that an operator can
  // look a disputed match up; the client reads the first three.
  for (const auto& r : rows)
    answer += std::string(r.won ? "1" : "0") + ";" + r.opponent + ";" + std::to_string(r.rating) +
              (r.room.empty() ? "" : ";" + r.room) + "/";
  return answer;
}

}  // namespace

void addLadderRoutes(RouteTable& routes) {
  // All three are registered as non-writing, so a handler that starts to write needs its flag
  // changed.
  routes.insert({
      {wire::kLadder.path, {ladder, false}},
      {wire::kLadderCountry.path, {ladderCountry, false}},
      {wire::kLastMatches.path, {lastMatches, false}},
  });
}

}  // namespace gameserver
