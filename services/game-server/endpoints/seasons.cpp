// The season timer: the season number, when it ends and the server's time, from the stored
// calendar (season_calendar.h). The resets are applied by the server's upkeep.
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/season_calendar.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

std::string seasonTimer(GameServer& server, Call&) {
  std::int64_t at = server.now();
  Season season;
  if (!server.storage().read(
          [&](StorageSession& s) { season = currentSeason(s, at, server.config()); }))
    return "";
  return std::to_string(season.number) + "/" + formatTime(season.end) + "/" + formatTime(at);
}

}  // namespace

void addSeasonRoutes(RouteTable& routes) {
  routes.insert({{wire::kSeasonTimer.path, {seasonTimer, false}}});
}

}  // namespace gameserver
