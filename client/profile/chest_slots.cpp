/*
 * Finds a free chest slot by reading the slot states from the profile on each call, and maps a
 * chest kind to its sprite, with a fallback for kinds outside 0..2.
 */
#include "client/profile/chest_slots.h"

#include <array>

#include "client/profile/profile_keys.h"

namespace quorlin::Utils {

std::int32_t GetFirstFreeChestSlot() {
  for (std::int32_t slot = 0; slot < kChestSlotCount; ++slot)
    if (profile::read(profile::keys::chestStatus(slot)) == kChestEmpty) return slot;
  return kChestSlotCount;
}

std::string GetChestImageFromType(std::int32_t type) {
  static constexpr std::array<const char*, 3> kImages{"common_chest", "red_chest", "nefrit_chest"};
  return type >= 0 && type < 3 ? kImages[type] : "Spiked_chest";
}

}  // namespace quorlin::Utils
