// The daily deal: three cards (a common, a rare and an epic level-0 card) that change every
// day at 00:00 UTC. The pick is a pure function of the day number, so every player sees the
// same deal and a restart changes nothing.
#include <random>

#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

std::string shopRotation(GameServer& server, Call&) {
  const auto& config = server.config();
  std::int64_t at = server.now();
  std::int64_t day = (at - config.dealEpoch) / 86400 - ((at - config.dealEpoch) % 86400 < 0);
  std::int64_t start = config.dealEpoch + day * 86400;
  std::mt19937_64 random(static_cast<std::uint64_t>(day) * 0x9E3779B97F4A7C15ull + 0x51ED);
  std::string answer;
  for (int rarity = 0; rarity < 3; ++rarity) {
    auto pool = server.catalogue().pool(rarity);
    int card = pool.empty() ? 0 : pool[random() % pool.size()];
    answer += std::to_string(card) + "/";
  }
  return answer + formatTime(start) + "/" + formatTime(at);
}

}  // namespace

void addShopRoutes(RouteTable& routes) {
  routes.insert({{wire::kShopRotation.path, {shopRotation, false}}});
}

}  // namespace gameserver
