// Builds a GameServer from settings: creates the data directory, opens and migrates the
// database, reads the card catalogue and the country table, and picks the mailer. nullptr with
// `error` set when any of these fails.
#pragma once

#include <memory>
#include <string>

#include "services/game-server/game_server.h"

namespace gameserver {

std::unique_ptr<GameServer> makeServer(const ServerConfig& config, std::string* error,
                                       Clock clock = systemSeconds);

}  // namespace gameserver
