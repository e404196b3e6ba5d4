// The check of a match report against the room service's record of the match: the record
// is replayed through the rules core, every placed card must be one its placer's stored decks
// hold (no more copies than a deck holds), and the outcome must be the reported one: the
// reporter owns more of the final board, or the loser surrendered, left, stayed away for the
// whole pause budget or did not come back in time, as the record shows, with the reporter
// the one who claimed the victory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/match_record.h"
#include "protocol/record_replay.h"
#include "services/game-server/catalogue.h"

namespace gameserver {

// The pause budget a loser must have used up for a victory by it, in milliseconds: the
// clients' 50 s less what the relay's timing may differ from theirs.
inline constexpr std::int64_t kPauseBudgetMs = 45000;

// The rules core's verdict on a record with the server's catalogue (matchrecord::replay).
quorlin::rules::RecordVerdict replayRoomRecord(const matchrecord::RoomRecord& record,
                                               const CardCatalogue& catalogue);

// Cards a side may place: the stored decks of its account ("Deck0" and "Deck1", or an arena
// entry's deck). A deck string each; an empty list skips the check (a draft deck, which the
// server does not keep).
using SeatDecks = std::array<std::vector<std::string>, 2>;

// "" when the record bears out `winner`'s victory over `loser`; otherwise why not.
std::string judgeVictory(const matchrecord::RoomRecord& record, std::int32_t winner,
                         std::int32_t loser, const SeatDecks& decks,
                         const CardCatalogue& catalogue);

}  // namespace gameserver
