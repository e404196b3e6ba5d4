/*
 * Chest kinds come from divisibility tests run from the largest divisor down, because a multiple
 * of 60 also divides by 20 and 4.
 */
#include "protocol/chest_rules.h"

#include <array>

namespace Utils {

std::int32_t GetChestTypeFromChestNumber(std::int32_t chestNumber) {
  if (chestNumber % 60 == 0) return 3;
  if (chestNumber % 20 == 0) return 2;
  if (chestNumber % 4 == 0) return 1;
  return 0;
}

std::int32_t ChestUnlockHours(std::int32_t type) {
  static constexpr std::array<std::int32_t, 3> kHours{3, 8, 12};
  return type >= 0 && type < 3 ? kHours[type] : 24;
}

}  // namespace Utils
