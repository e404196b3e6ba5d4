// Campaign worlds: the list of worlds with their unlocked flag and stage marks, the stage
// saves after a won stage and the unlocking of a world once the rating's rank allows it.
#include <spdlog/spdlog.h>

#include "protocol/rating.h"
#include "protocol/stage_list.h"
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

WorldProgress progressOf(const std::vector<WorldProgress>& stored, int world) {
  for (const auto& w : stored)
    if (w.world == world) return w;
  WorldProgress fresh;
  fresh.world = world;
  fresh.unlocked = world == 1 ? 1 : 0;  // the first world is always open
  return fresh;
}

std::string worldList(GameServer& server, Call& call) {
  WireFields fields(wire::kWorldList, call);
  auto id = fields.integer("id");
  if (!id) return "-1";
  std::optional<Profile> profile;
  std::vector<WorldProgress> stored;
  bool ok = server.storage().read([&](StorageSession& s) {
    profile = s.profile(*id);
    if (profile) stored = s.worlds(*id);
  });
  if (!ok || !profile) return "-1";
  std::string answer;
  for (int world = 1; world <= server.config().worlds; ++world) {
    auto w = progressOf(stored, world);
    answer += std::to_string(world) + "/" + std::to_string(w.unlocked);
    for (int stage : w.stages) answer += "/" + std::to_string(stage);
    answer += ";";
  }
  return answer;
}

std::string updateWorld(GameServer& server, Call& call) {
  WireFields fields(wire::kUpdateWorld, call);
  auto id = fields.integer("id");
  auto world = fields.integer("world");
  auto stage = fields.integer("stage");
  bool unlock = fields.flag("unlocked");
  if (!id || !world) return "-1";
  auto binding = signedFor(server, call, *id);
  if (!binding) return "-1";
  if (*world < 1 || *world > server.config().worlds || unlock == stage.has_value()) return "-1";
  if (stage && (*stage < 1 || *stage > 5)) return "-1";
  auto outcome = writeBound(server, call, *binding, *id, [&](StorageSession& s, Profile& p) {
    auto w = progressOf(s.worlds(*id), *world);
    if (unlock) {
      if (Utils::GetRankFromElo(p.elo) < protocol::stages::rankNeeded(*world - 1)) return false;
      w.unlocked = 1;
    } else {
      // Stages are won in order inside an unlocked world, each once (a completed stage
      // cannot be played again).
      if (!w.unlocked || (*stage > 1 && w.stages[*stage - 2] != 1)) return false;
      if (w.stages[*stage - 1] == 1) return false;
      w.stages[*stage - 1] = 1;
    }
    s.putWorld(*id, w);
    return true;
  });
  bool ok = outcome == WriteOutcome::stored;
  if (!ok) spdlog::warn("updateWorld refused for account {}", *id);
  return ok ? "OK" : "-1";
}

}  // namespace

void addCampaignRoutes(RouteTable& routes) {
  routes.insert({
      {wire::kWorldList.path, {worldList, false}},
      {wire::kUpdateWorld.path, {updateWorld, true}},
  });
}

}  // namespace gameserver
