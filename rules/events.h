// What happens in a match, as an ordered list of plain events. The rules core produces them;
// the match screen plays them with its timings, a replay compares them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/card_rules.h"

namespace quorlin::rules {

enum class EventKind : std::uint8_t {
  turnStarted,    // owner: the side whose turn starts (its draw and the effects follow)
  drawn,          // owner: the side that drew the card `cardId` into its hand
  placed,         // slot: the card `cardId` of `owner` lands there
  zone,           // slot: the placed card on a zone (`zone`); stats: its sides after
  life,           // slot: a heal (+amount) or curse (-amount) cast from `from`; before -> after
  capture,        // slot: taken by the card on `from` at chain link `depth` (1 = by the
                  // placed card itself); owner: the new owner
  growth,         // slot: a turn start's growth of `amount`; stats: the sides after
  weakness,       // slot: a turn start's weakness of -`amount`; stats: the sides after
  lifeCountdown,  // slot: a turn start counted; before -> after
  removed,        // slot: the card's life ran out and it left the board
  matchEnd,       // the match is over (`reason`): playerCount and enemyCount own the board
};

// Why a match ended after a placement: the placer's last card, a full board, or both hands
// empty against the CPU.
enum class EndReason : std::uint8_t { none, lastCard, fullBoard, handsEmpty };

struct Event {
  EventKind kind = EventKind::placed;
  std::int32_t slot = 0;
  std::int32_t from = 0;
  std::int32_t depth = 0;
  Side owner = Side::player;
  ZoneKind zone = ZoneKind::water;
  std::int32_t cardId = 0;
  std::int32_t amount = 0;
  std::int32_t before = 0;
  std::int32_t after = 0;
  std::array<std::int32_t, 4> stats{};
  std::int32_t playerCount = 0;
  std::int32_t enemyCount = 0;
  EndReason reason = EndReason::none;

  bool operator==(const Event&) const = default;
};

using Events = std::vector<Event>;

// One line describing the event, for logs and test failures.
std::string describe(const Event& event);

}  // namespace quorlin::rules
