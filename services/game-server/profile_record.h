// The 45-field "/"-separated profile record of "login.php" (its layout: protocol/profile_record.h),
// built from a stored profile at a moment of the server's clock (the minute counters and chest
// timers depend on it).
#pragma once

#include <cstdint>
#include <string>

#include "services/game-server/storage.h"

namespace gameserver {

std::string profileRecord(const Profile& profile, std::int64_t now);
// Minutes left on an unlocking chest slot (0 when its time is up).
std::int32_t chestMinutesLeft(const ChestSlot& slot, std::int64_t now);

}  // namespace gameserver
