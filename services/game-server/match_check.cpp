/*
 * Decides whether a recorded match supports a claimed victory, answering with an empty string for
 * yes and a reason otherwise. Both accounts must hold seats, the match must have started and each
 * seat's placements must fit its decks before the record is replayed. A finished board settles the
 * result by itself; only an unfinished one falls back on the claimed winner and the recorded way
 * the match ended.
 */
#include "services/game-server/match_check.h"

#include <algorithm>
#include <map>

#include "services/game-server/validation.h"

namespace gameserver {
namespace rules = quorlin::rules;
namespace {

using matchrecord::EndReason;
using matchrecord::Happening;
using matchrecord::RoomRecord;

rules::Side sideOf(int seat) { return seat == 0 ? rules::Side::player : rules::Side::enemy; }

int seatOf(const RoomRecord& r, std::int32_t account) {
  for (int seat = 0; seat < 2; ++seat)
    if (r.players[seat].account == account) return seat;
  return -1;
}

// The milliseconds `seat` spent paused up to `until`.
std::int64_t pausedMs(const RoomRecord& r, int seat, std::int64_t until) {
  // Happenings are summed in list order, so they need to be in time order. With one pause from
  // 10000 to 30000, another from 50000 that is never resumed, and `until` at 80000, the result is
  // 20000 + 30000 = 50000. A second pause while one is open changes nothing.
  std::int64_t total = 0;
  std::optional<std::int64_t> since;
  for (const auto& h : r.happenings) {
    if (h.side != seat || h.atMs > until) continue;
    if (h.what == Happening::paused && !since) since = h.atMs;
    if (h.what == Happening::resumed && since) total += h.atMs - *since, since.reset();
  }
  if (since) total += until - *since;
  return total;
}

// The first card a seat placed more often than its richest deck holds it; nullopt when none.
std::optional<std::int32_t> unownedCard(const RoomRecord& r, int seat,
                                        const std::vector<std::string>& decks,
                                        const CardCatalogue& catalogue) {
  if (decks.empty()) return std::nullopt;
  std::map<std::int32_t, int> allowed;
  for (const std::string& text : decks) {
    std::map<std::int32_t, int> counts;
    if (auto ids = parseDeck(text, catalogue))
      for (int id : *ids) counts[id] += 1;
    // The limit is the largest count in a single deck, not the sum: one copy in the first deck and
    // two in the second allow two placements.
    for (auto [id, n] : counts) allowed[id] = std::max(allowed[id], n);
  }
  std::map<std::int32_t, int> placed;
  for (const auto& p : r.placements)
    if (p.side == seat && p.card != -1 && ++placed[p.card] > allowed[p.card]) return p.card;
  return std::nullopt;
}

}  // namespace

rules::RecordVerdict replayRoomRecord(const RoomRecord& r, const CardCatalogue& catalogue) {
  return matchrecord::replay(r, [&](std::int32_t id) { return catalogue.playCard(id); });
}

std::string judgeVictory(const RoomRecord& r, std::int32_t winner, std::int32_t loser,
                         const SeatDecks& decks, const CardCatalogue& catalogue) {
  const int w = seatOf(r, winner), l = seatOf(r, loser);
  if (w < 0 || l < 0 || w == l) return "the two accounts did not play this room together";
  if (r.starting < 0) return "the match never started (no toss)";
  for (int seat = 0; seat < 2; ++seat)
    if (auto card = unownedCard(r, seat, decks[seat], catalogue))
      return "card " + std::to_string(*card) + " placed by account " +
             std::to_string(r.players[seat].account) + " is not in its decks";
  const rules::RecordVerdict verdict = replayRoomRecord(r, catalogue);
  if (!verdict.fault.empty()) return "the record is unsound: " + verdict.fault;
  if (verdict.over) {
    auto side = verdict.winner();
    if (!side) return "the board ended in a draw";
    return *side == sideOf(w) ? "" : "the board was won by the other player";
  }
  if (r.winner != w) return "the match is not over and the reporter claimed no victory";
  switch (r.end) {
    case EndReason::surrender:
    case EndReason::departure:
    case EndReason::rejoinBudget:
      return "";
    case EndReason::pauseBudget:
      // Measuring up to endedMs matters for a loser who never came back: that pause has no resumed
      // happening and is closed by the end of the match.
      return pausedMs(r, l, r.endedMs) >= kPauseBudgetMs
                 ? ""
                 : "the loser's pause budget was not used up";
    default:
      return "the match is not over and the loser neither surrendered nor left";
  }
}

}  // namespace gameserver
