/*
 * Translates a room record's sides, zones and placements into the rules core's types and lets the
 * core judge them. endOf then weighs that verdict against the end stored in the record.
 */
#include "protocol/record_replay.h"

namespace matchrecord {

namespace rules = quorlin::rules;

namespace {
rules::Side sideOf(int seat) { return seat == 0 ? rules::Side::player : rules::Side::enemy; }
}  // namespace

rules::RecordVerdict replay(const RoomRecord& r, const rules::PlayCard& playCard) {
  // Without a toss no side can begin, so the core is not called; an empty record gets a default
  // verdict with no fault text added.
  if (r.starting < 0) {
    rules::RecordVerdict none;
    if (!r.placements.empty()) none.fault = "placements without a toss";
    return none;
  }
  std::vector<rules::RecordedMove> moves;
  for (const auto& p : r.placements) moves.push_back({sideOf(p.side), p.card, p.slot, p.lastCard});
  rules::Zones zones{r.zones[0], r.zones[1], r.zones[2], r.zones[3]};
  return rules::replayRecord(zones, sideOf(r.starting), moves, playCard);
}

EndReason endOf(const RoomRecord& r, const rules::RecordVerdict& verdict) {
  // A finished board outranks the stored reason, even a surrender.
  if (verdict.over)
    return verdict.reason == rules::EndReason::lastCard ? EndReason::lastCard
                                                        : EndReason::fullBoard;
  return r.end;
}

}  // namespace matchrecord
