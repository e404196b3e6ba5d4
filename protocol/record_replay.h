// A room's match record (match_record.h) replayed through the rules core
// (rules/record_replay.h): the creator plays as `Side::player`, the joiner as `Side::enemy`.
// The game server checks reports with it, quorlin-sim and the client's replay show it.
#pragma once

#include "protocol/match_record.h"
#include "rules/record_replay.h"

namespace matchrecord {

// The core's verdict on the record's placements; `fault` set for placements no honest
// clients could have made (or placements without a toss).
quorlin::rules::RecordVerdict replay(const RoomRecord& record,
                                     const quorlin::rules::PlayCard& playCard);

// How the record ended once the board's verdict is known: the board's reason when the
// placements ended the match, else the one the room service saw.
EndReason endOf(const RoomRecord& record, const quorlin::rules::RecordVerdict& verdict);

}  // namespace matchrecord
