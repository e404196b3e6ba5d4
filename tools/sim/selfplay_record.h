// A self-play match on the match screen (client/match/match_replay.h) as the room service
// would have recorded it online: the local side as the room's creator, the CPU as the
// joiner, each placement sent as its client sends "SendPlayedCardInfos". The messages go
// through the room service's own MatchRecorder, the record through its JSON form and back,
// and the read record through the replay the game server checks reports with; the core's
// final board, owners and outcome must be the ones the screen ended on.
#pragma once

#include <string>

#include "client/match/match_replay.h"
#include "protocol/match_record.h"

namespace quorlin::sim {

// The closed record the room service keeps for `match`.
matchrecord::RoomRecord roomRecordOf(const RecordedMatch& match, const std::string& room);

// "" when the record, written and read back, replays to the screen's end; otherwise where
// they part, in words.
std::string recordDisagreement(const RecordedMatch& match, const std::string& room);

}  // namespace quorlin::sim
