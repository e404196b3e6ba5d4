/*
 * Maps a finishing position to its prize bracket by ascending range tests; zero and negative
 * positions fall through to the last bracket.
 */
#include "protocol/arena_rules.h"

namespace protocol::arena {

Bracket bracketOf(std::int32_t position) {
  if (position >= 1 && position <= 3) return {position - 1, 2, true};
  if (position >= 4 && position <= 10) return {3, 1, true};
  if (position >= 11 && position <= 50) return {4, 0, false};
  if (position >= 51 && position <= 100) return {5, 0, false};
  return {6, 0, false};
}

}  // namespace protocol::arena
