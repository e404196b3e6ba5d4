// Hands a request given as a whole URL (what a client's HTTP layer is asked to fetch) to the
// handler, as the wire would deliver it: the scheme and host are dropped, the bytes an HTTP
// layer escapes (above 127, spaces) are percent-encoded, and POST fields become a
// form-urlencoded body. Used by the in-process transport of the tests.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/game-server/game_server.h"

namespace gameserver {

Answer handleUrl(GameServer& server, std::string_view method, std::string_view url,
                 const std::vector<std::pair<std::string, std::string>>& form = {});

}  // namespace gameserver
