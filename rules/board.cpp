/*
 * Answers questions about the nine slots, walking them from 1 because index 0 of the array is no
 * slot.
 */
#include "rules/board.h"

#include <algorithm>

namespace quorlin {

std::vector<std::int32_t> Utils::GetAdiacentSlots(std::int32_t position) {
  std::vector<std::int32_t> out;
  for (int test = 0; test < 4; ++test)
    if (int q = neighbourSlot(position, test)) out.push_back(q);
  // The side tests run top, bottom, right, left, so slot 5 yields 2, 8, 6, 4 until sorted.
  std::sort(out.begin(), out.end());
  return out;
}

namespace rules {

bool Board::full() const {
  for (int p = 1; p <= kBoardSlots; ++p)
    if (!slots[p]) return false;
  return true;
}

std::int32_t Board::count(Side owner) const {
  std::int32_t n = 0;
  for (int p = 1; p <= kBoardSlots; ++p)
    if (slots[p] && slots[p]->owner == owner) ++n;
  return n;
}

std::vector<std::int32_t> Board::freeSlots() const {
  std::vector<std::int32_t> out;
  for (int p = 1; p <= kBoardSlots; ++p)
    if (!slots[p]) out.push_back(p);
  return out;
}

}  // namespace rules
}  // namespace quorlin
