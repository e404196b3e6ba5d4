// Chests: award into an empty slot (one award per ranked victory), start unlocking (one slot
// at a time, on the server's clock) and open. The form fields travel outside the digests, so
// the account they name must be the one the key was issued for. Refusals answer "-3".
#include <spdlog/spdlog.h>

#include "protocol/chest_rules.h"
#include "services/game-server/ceilings.h"
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/ledger.h"
#include "services/game-server/profile_record.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

std::string getChest(GameServer& server, Call& call) {
  WireFields fields(wire::kGetChest, call);
  auto id = fields.integer("id_user");
  auto slot = fields.integer("id_chest");
  auto type = fields.integer("chest_type");
  if (!id || !slot || !type || *slot < 0 || *slot > 3) return "-3";
  auto outcome = signedWrite(server, call, *id, [&](StorageSession& s, Profile& p) {
    auto& chest = p.chests[*slot];
    if (chest.status != 0 || p.chestCredits < 1) return false;
    int kind = Utils::GetChestTypeFromChestNumber(p.chestCount);
    if (kind != *type)
      spdlog::warn("account {} asked for chest kind {}, server gives {}", *id, *type, kind);
    chest = ChestSlot{1, kind, 0};
    p.chestCount = addCapped(p.chestCount, 1, server.config().ceilings.counter);
    --p.chestCredits;
    s.updateProfile(p);
    return true;
  });
  return outcome == WriteOutcome::stored ? "OK" : "-3";
}

std::string startChest(GameServer& server, Call& call) {
  WireFields fields(wire::kStartChest, call);
  auto id = fields.integer("id_user");
  auto slot = fields.integer("id_chest");
  auto hours = fields.integer("hours");
  if (!id || !slot || !hours || *slot < 0 || *slot > 3) return "-3";
  std::int64_t at = server.now();
  auto outcome = signedWrite(server, call, *id, [&](StorageSession& s, Profile& p) {
    for (const auto& other : p.chests)
      if (chestMinutesLeft(other, at) > 0) return false;  // another chest is unlocking
    auto& chest = p.chests[*slot];
    if (chest.status != 1) return false;
    int taken = Utils::ChestUnlockHours(chest.type);
    if (taken != *hours)
      spdlog::warn("account {} asked {} hours for a chest of kind {}, server takes {}", *id, *hours,
                   chest.type, taken);
    chest.status = 2;
    chest.unlockEnd = at + static_cast<std::int64_t>(taken) * 3600;
    s.updateProfile(p);
    return true;
  });
  return outcome == WriteOutcome::stored ? "OK" : "-3";
}

std::string openChest(GameServer& server, Call& call) {
  WireFields fields(wire::kOpenChest, call);
  auto id = fields.integer("id_user");
  auto slot = fields.integer("id_chest");
  if (!id || !slot || *slot < 0 || *slot > 3) return "-3";
  auto outcome = signedWrite(server, call, *id, [&](StorageSession& s, Profile& p) {
    auto& chest = p.chests[*slot];
    // Early opening is paid in gems by the client's next save of its balances, which also
    // brings the contents granted here.
    if (chest.status != 2) return false;
    grantCards(s, p.id, protocol::economy::chestContents(chest.type));
    chest = ChestSlot{};
    s.updateProfile(p);
    return true;
  });
  return outcome == WriteOutcome::stored ? "OK" : "-3";
}

}  // namespace

void addChestRoutes(RouteTable& routes) {
  routes.insert({
      {wire::kGetChest.path, {getChest, true}},
      {wire::kStartChest.path, {startChest, true}},
      {wire::kOpenChest.path, {openChest, true}},
  });
}

}  // namespace gameserver
