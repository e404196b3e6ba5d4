// The four chest slots of the profile: which is free and the picture of each chest kind.
// The lobby's chest row and the match screen's chest award both read them.
#pragma once

#include <cstdint>
#include <string>

namespace quorlin::Utils {

// Slot states of a chest.
inline constexpr std::int32_t kChestEmpty = 0;
inline constexpr std::int32_t kChestLocked = 1;
inline constexpr std::int32_t kChestUnlocking = 2;
inline constexpr std::int32_t kChestReady = 3;
inline constexpr std::int32_t kChestSlotCount = 4;

// Lowest slot 0..3 whose "chest" + n + "_status" holds 0; kChestSlotCount when all are taken.
std::int32_t GetFirstFreeChestSlot();
// "common_chest", "red_chest", "nefrit_chest" or "Spiked_chest" (any other kind).
std::string GetChestImageFromType(std::int32_t type);

}  // namespace quorlin::Utils
