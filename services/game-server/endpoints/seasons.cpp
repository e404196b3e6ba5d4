// The season timer: the season number, when it ends and the server's time. The resets
// themselves are applied by the server's upkeep (upkeep.cpp).
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

std::string seasonTimer(GameServer& server, Call&) {
  std::int64_t at = server.now();
  return std::to_string(server.seasonNumber(at)) + "/" + formatTime(server.seasonEnd(at)) + "/" +
         formatTime(at);
}

}  // namespace

void addSeasonRoutes(RouteTable& routes) {
  routes.insert({{wire::kSeasonTimer.path, {seasonTimer, false}}});
}

}  // namespace gameserver
