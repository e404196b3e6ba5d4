// The endpoint modules: each adds its routes (endpoint name, handler, whether it writes) to
// the server's table.
#pragma once

#include "services/game-server/routes.h"

namespace gameserver {

// Keys, device checks, content files, login, registration, device update, mail recovery.
void addAccountRoutes(RouteTable& routes);
// "updateGeneric.php".
void addProfileUpdateRoutes(RouteTable& routes);
// Bot enemies and match results, ranked and arena.
void addMatchReportRoutes(RouteTable& routes);
void addChestRoutes(RouteTable& routes);
// Achievements.
void addRewardRoutes(RouteTable& routes);
void addShopRoutes(RouteTable& routes);
void addCampaignRoutes(RouteTable& routes);
void addTournamentRoutes(RouteTable& routes);
// Ladders and match history.
void addLadderRoutes(RouteTable& routes);
void addSeasonRoutes(RouteTable& routes);

inline void addAllRoutes(RouteTable& routes) {
  addAccountRoutes(routes);
  addProfileUpdateRoutes(routes);
  addMatchReportRoutes(routes);
  addChestRoutes(routes);
  addRewardRoutes(routes);
  addShopRoutes(routes);
  addCampaignRoutes(routes);
  addTournamentRoutes(routes);
  addLadderRoutes(routes);
  addSeasonRoutes(routes);
}

}  // namespace gameserver
