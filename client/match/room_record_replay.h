// Room match records (protocol/match_record.h) on the client's side: read from a file and
// replayed through the rules core with the loaded catalogue (XmlReaderScript), each card as
// the match screens play it (readyForMatch). quorlin-sim's replay and the window's replay
// (`quorlin --replay FILE`) read records this way.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "protocol/match_record.h"
#include "protocol/record_replay.h"

namespace quorlin {

// The record in `path`; nullopt and `error` set when it cannot be read or is no record.
std::optional<matchrecord::RoomRecord> readRoomRecord(const std::filesystem::path& path,
                                                      std::string* error);

// The core's verdict on the record, with the loaded catalogue.
rules::RecordVerdict replayWithCatalogue(const matchrecord::RoomRecord& record);

// Where the core and the record part ways: "" when the core's verdict bears out how the
// record says the match ended and who claimed it; otherwise the difference in words.
std::string divergence(const matchrecord::RoomRecord& record, const rules::RecordVerdict& verdict);

}  // namespace quorlin
