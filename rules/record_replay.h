// A recorded online match replayed through the rules core: the placements of both sides in
// the order the room relayed them, each after its turn's start effects, as both match
// screens play them. The creator of the room is `Side::player`, the joiner `Side::enemy`.
//
// The replay also judges the record: a placement out of turn, on no slot or a taken slot,
// of a card the catalogue does not know, with a last-card flag the rules do not allow, or
// after the match was over, makes the record unsound (`fault` says which and where), and
// the replay stops there. Honest clients never send such a placement.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/catalogue/card.h"
#include "rules/board.h"
#include "rules/events.h"

namespace quorlin::rules {

// One placement of the record; card -1 on slot -1 is a turn passed without a card.
struct RecordedMove {
  Side side = Side::player;
  std::int32_t card = -1;
  std::int32_t slot = -1;
  bool lastCard = false;
};

// A card as it plays (foil values and armour and pierce applied), or nullopt for an id the
// catalogue does not hold.
using PlayCard = std::function<std::optional<Card>(std::int32_t id)>;

struct RecordVerdict {
  Events events;      // everything the core gave, in order
  Board board;        // after the last placement replayed
  bool over = false;  // the placements ended the match
  EndReason reason = EndReason::none;
  std::int32_t creatorCount = 0, joinerCount = 0;  // cards owned on the final board
  std::string fault;                               // "" for a sound record
  // The side that owns more board cards once the match is over; nullopt for a draw or a
  // match the placements did not end.
  std::optional<Side> winner() const;
};

// `deckSize`: cards each side brought (a last card is its 15th placement).
RecordVerdict replayRecord(const Zones& zones, Side starting,
                           const std::vector<RecordedMove>& moves, const PlayCard& playCard,
                           std::int32_t deckSize = 15);

}  // namespace quorlin::rules
