/*
 * Gathers a slot's neighbours in test order, then sorts them: 5 finds 2, 8, 6, 4 and returns 2, 4,
 * 6, 8.
 */
#include "client/cpu/board_geometry.h"

#include <algorithm>

namespace quorlin::Utils {

std::vector<std::int32_t> GetAdiacentSlots(std::int32_t position) {
  std::vector<std::int32_t> out;
  for (int test = 0; test < 4; ++test)
    if (int q = neighbourSlot(position, test)) out.push_back(q);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace quorlin::Utils
