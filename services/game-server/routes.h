// One endpoint call as its handler sees it, and the table of endpoints under "/quorlin_php/"
// that each endpoint module fills (see endpoints/endpoints.h).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "services/game-server/request.h"

namespace gameserver {

class GameServer;

struct Call {
  const Request& request;
  std::string_view endpoint;  // "login.php"
  Params params;              // decoded query parameters
  Params form;                // decoded POST fields
};

// Returns the answer text; a failure inside throws and becomes a 500 answer.
using Handler = std::string (*)(GameServer& server, Call& call);

struct Route {
  Handler handler;
  // False for the endpoints that only read (their answer never waits for a commit).
  bool writes;
};

using RouteTable = std::unordered_map<std::string_view, Route>;

}  // namespace gameserver
