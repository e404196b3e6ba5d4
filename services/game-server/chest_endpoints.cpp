// Chests: award into an empty slot (one award per ranked victory), start unlocking (one slot
// at a time, on the server's clock) and open. The form fields travel outside the digests, so
// the account they name must be the one the key was issued for. Refusals answer "-3".
#include <spdlog/spdlog.h>

#include "services/game-server/game_server.h"
#include "services/game-server/profile_record.h"

namespace gameserver {
namespace {

int chestKind(std::int32_t chestNumber) {
  if (chestNumber % 60 == 0) return 3;
  if (chestNumber % 20 == 0) return 2;
  if (chestNumber % 4 == 0) return 1;
  return 0;
}

int unlockHours(int kind) {
  static constexpr int kHours[] = {3, 8, 12, 24};
  return kind >= 0 && kind < 4 ? kHours[kind] : 24;
}

}  // namespace

std::string GameServer::getChest(Call& call) {
  auto id = intParam(call.form, "id_user");
  auto slot = intParam(call.form, "id_chest");
  auto type = intParam(call.form, "chest_type");
  if (!id || !slot || !type || *slot < 0 || *slot > 3) return "-3";
  auto binding = signedFor(call, *id);
  if (!binding) return "-3";
  bool ok = storage_->write([&](StorageSession& s) {
    auto p = s.profile(*id);
    if (!p || !boundDevice(*binding, *p)) return false;
    auto& chest = p->chests[*slot];
    if (chest.status != 0 || p->chestCredits < 1) return false;
    int kind = chestKind(p->chestCount);
    if (kind != *type)
      spdlog::warn("account {} asked for chest kind {}, server gives {}", *id, *type, kind);
    chest = ChestSlot{1, kind, 0};
    ++p->chestCount;
    --p->chestCredits;
    s.updateProfile(*p);
    return true;
  });
  return ok ? "OK" : "-3";
}

std::string GameServer::startChest(Call& call) {
  auto id = intParam(call.form, "id_user");
  auto slot = intParam(call.form, "id_chest");
  auto hours = intParam(call.form, "hours");
  if (!id || !slot || !hours || *slot < 0 || *slot > 3) return "-3";
  auto binding = signedFor(call, *id);
  if (!binding) return "-3";
  std::int64_t at = now();
  bool ok = storage_->write([&](StorageSession& s) {
    auto p = s.profile(*id);
    if (!p || !boundDevice(*binding, *p)) return false;
    for (const auto& other : p->chests)
      if (chestMinutesLeft(other, at) > 0) return false;  // another chest is unlocking
    auto& chest = p->chests[*slot];
    if (chest.status != 1) return false;
    int server = unlockHours(chest.type);
    if (server != *hours)
      spdlog::warn("account {} asked {} hours for a chest of kind {}, server takes {}", *id, *hours,
                   chest.type, server);
    chest.status = 2;
    chest.unlockEnd = at + static_cast<std::int64_t>(server) * 3600;
    s.updateProfile(*p);
    return true;
  });
  return ok ? "OK" : "-3";
}

std::string GameServer::openChest(Call& call) {
  auto id = intParam(call.form, "id_user");
  auto slot = intParam(call.form, "id_chest");
  if (!id || !slot || *slot < 0 || *slot > 3) return "-3";
  auto binding = signedFor(call, *id);
  if (!binding) return "-3";
  bool ok = storage_->write([&](StorageSession& s) {
    auto p = s.profile(*id);
    if (!p || !boundDevice(*binding, *p)) return false;
    auto& chest = p->chests[*slot];
    // Early opening is paid in gems by the client's next save of its balances.
    if (chest.status != 2) return false;
    chest = ChestSlot{};
    s.updateProfile(*p);
    return true;
  });
  return ok ? "OK" : "-3";
}

}  // namespace gameserver
