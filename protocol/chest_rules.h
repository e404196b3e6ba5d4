// The chest rules both sides need: the kind of the chest awarded as the player's n-th chest
// and the hours a kind takes to unlock. Pure functions, shared by the client and the game
// server; any int32 input is accepted.
#pragma once

#include <cstdint>

namespace Utils {

// Kind 0..3 of the chest awarded when `chest_count` is `chestNumber`: every 60th is 3, every
// 20th 2, every 4th 1, the rest 0 (0 itself counts as divisible by all).
std::int32_t GetChestTypeFromChestNumber(std::int32_t chestNumber);
// Hours of unlocking of a kind: 3, 8, 12, or 24 for kind 3 and any unknown kind.
std::int32_t ChestUnlockHours(std::int32_t type);

}  // namespace Utils
