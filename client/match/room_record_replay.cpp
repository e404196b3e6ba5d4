/*
 * Reads a room's match record from disk, replays it through the rules core and puts any mismatch
 * between the record's claimed end and the core's verdict into words.
 */
#include "client/match/room_record_replay.h"

#include <fstream>
#include <sstream>

#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"

namespace quorlin {

std::optional<matchrecord::RoomRecord> readRoomRecord(const std::filesystem::path& path,
                                                      std::string* error) {
  // Binary mode hands the parser the file's bytes without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return matchrecord::parseRecord(text.str(), error);
}

rules::RecordVerdict replayWithCatalogue(const matchrecord::RoomRecord& record) {
  // The replay looks cards up by id through this callback; an unknown id is passed on as an empty
  // optional.
  return matchrecord::replay(record, [](std::int32_t id) {
    std::optional<Card> card = XmlReaderScript::getCardFromID(id);
    if (card) readyForMatch(*card);
    return card;
  });
}

std::string divergence(const matchrecord::RoomRecord& record, const rules::RecordVerdict& verdict) {
  using matchrecord::EndReason;
  if (!verdict.fault.empty()) return "the record is unsound: " + verdict.fault;
  // Only these two reasons claim that the board itself ended the match.
  const bool byBoard = record.end == EndReason::fullBoard || record.end == EndReason::lastCard;
  if (verdict.over && !byBoard && record.end != EndReason::none)
    return "the record ends by " + std::string(matchrecord::endReasonText(record.end)) +
           " but the board was over";
  if (!verdict.over && byBoard) return "the record ends by the board but the core goes on";
  // With the board still open, the core has no winner to hold against the claim.
  if (!verdict.over) return "";
  const auto winner = verdict.winner();
  if (!winner && record.winner >= 0)
    return "side " + std::to_string(record.winner) + " claimed a board the core draws";
  // Side::player is side 0 and the other side 1. A drawn board accepts only a negative claimed
  // winner.
  if (winner && record.winner != (*winner == rules::Side::player ? 0 : 1))
    return "the core gives the board to side " +
           std::to_string(*winner == rules::Side::player ? 0 : 1) + ", the claim was side " +
           std::to_string(record.winner);
  return "";
}

}  // namespace quorlin
