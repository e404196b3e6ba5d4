/*
 * Rebuilds a finished self-play match as the calls a room would have received, lets a
 * MatchRecorder turn them into a record, and checks that record against what the screen showed.
 * roomRecordOf walks the match's events once, in order, and derives from them the numbered moves,
 * the passed turns and the last-card flag. recordDisagreement calls it, then compares the record
 * with its JSON round trip and the replayed result with the screen's board, counts and result, and
 * stops at the first difference.
 */
#include "tools/sim/selfplay_record.h"

#include <optional>

#include "client/match/room_record_replay.h"
#include "protocol/record_replay.h"
#include "services/room-service/match_recorder.h"

namespace quorlin::sim {
namespace {

using nlohmann::json;

// Each call of roomRecordOf makes its own recorder, which sees a single room, so a constant id is
// enough.
constexpr std::uint64_t kRoom = 1;
int seatOf(rules::Side side) { return side == rules::Side::player ? 0 : 1; }
int actorOf(rules::Side side) { return seatOf(side) + 1; }  // the hub's actor numbers

// The screen's end reason, from its last event.
rules::EndReason endShown(const RecordedMatch& match) {
  // Searched from the back, so the latest matchEnd counts; a match without one gives none, and
  // then no placement is flagged as last.
  for (auto it = match.events.rbegin(); it != match.events.rend(); ++it)
    if (it->event.kind == rules::EventKind::matchEnd) return it->event.reason;
  return rules::EndReason::none;
}

std::string describeSlot(const rules::Board& board, int p) {
  const rules::BoardCard* c = board.at(p);
  if (!c) return "empty";
  std::string text = "card " + std::to_string(c->card.id) +
                     (c->owner == rules::Side::player ? " of side 0" : " of side 1") + " (";
  for (std::size_t i = 0; i < c->card.stats.size(); ++i)
    text += (i ? "," : "") + std::to_string(c->card.stats[i]);
  return text + ", life " + std::to_string(c->card.life) + ")";
}

}  // namespace

matchrecord::RoomRecord roomRecordOf(const RecordedMatch& match, const std::string& room) {
  // The callback may deliver records that are not closed yet; only a closed one is kept, so this
  // stays empty if none arrives.
  std::optional<matchrecord::RoomRecord> closed;
  roomservice::MatchRecorder recorder(
      [&](const matchrecord::RoomRecord& r) {
        if (r.closed) closed = r;
      },
      [] { return std::int64_t{0}; }, [] { return std::int64_t{0}; });
  recorder.roomOpened(kRoom, room, {{"C1", std::int64_t{0}}});
  recorder.playerEntered(kRoom, 1, false);
  recorder.playerEntered(kRoom, 2, false);
  recorder.called(kRoom, 1, "SendIDInfo", json::array({1, "local", 1000}));
  recorder.called(kRoom, 2, "SendIDInfo", json::array({2, "cpu", 1000}));
  const rules::Zones& z = match.zones;
  recorder.propertiesSet(kRoom, 1,
                         {{"zones", std::to_string(z.water) + "," + std::to_string(z.fire) + "," +
                                        std::to_string(z.water1) + "," + std::to_string(z.fire1)}});
  recorder.called(kRoom, 1, "TossResult", json::array({seatOf(match.starting)}));

  // The screen's last card and its hands running empty both end the match on the placement
  // of the side that did not begin: online, that side's client flags it as its last card.
  const rules::EndReason end = endShown(match);
  // For any other end reason every placement is sent with the flag false.
  const bool endsByLastCard =
      end == rules::EndReason::lastCard || end == rules::EndReason::handsEmpty;
  // Raised before each send, so the first message carries 1; passed turns use up a number too.
  std::int32_t move = 0;
  // The side whose started turn has no placement yet.
  rules::Side turnOf = rules::Side::player;
  bool turnWithoutCard = false;
  auto send = [&](rules::Side side, std::int32_t card, std::int32_t slot, bool last) {
    recorder.called(kRoom, actorOf(side), "SendPlayedCardInfos",
                    json::array({card, slot, last, seatOf(side), ++move}));
  };
  const auto& events = match.events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const rules::Event& e = events[i].event;
    if (e.kind == rules::EventKind::turnStarted) {
      // Must run before turnOf is overwritten, as the pass belongs to the earlier side. If side 0
      // starts a turn, then side 1 starts one and places, the moves are 1, a pass by seat 0, and
      // 2, the card of seat 1.
      if (turnWithoutCard) send(turnOf, -1, -1, false);  // a turn passed
      turnOf = e.owner;
      turnWithoutCard = true;
    } else if (e.kind == rules::EventKind::placed) {
      turnWithoutCard = false;
      // Any later placement or started turn clears this, so at most one placement can be flagged.
      bool lastPlacement = true;
      for (std::size_t k = i + 1; k < events.size(); ++k)
        if (events[k].event.kind == rules::EventKind::placed ||
            events[k].event.kind == rules::EventKind::turnStarted)
          lastPlacement = false;
      send(e.owner, e.cardId, e.slot, endsByLastCard && lastPlacement);
    } else if (e.kind == rules::EventKind::matchEnd && turnWithoutCard) {
      // No further turnStarted will report this open turn as passed, so the end of the match does
      // it.
      send(turnOf, -1, -1, false);
      turnWithoutCard = false;
    }
  }
  // The winner's client claims the victory.
  if (match.outcome.iWin == 0 || match.outcome.iWin == 1)
    recorder.propertiesSet(kRoom, match.outcome.iWin + 1, {{"win", std::string("1")}});
  recorder.roomClosed(kRoom);
  // Without a closed record the caller gets a default one and tests its closed flag.
  return closed.value_or(matchrecord::RoomRecord{});
}

std::string recordDisagreement(const RecordedMatch& match, const std::string& room) {
  const matchrecord::RoomRecord record = roomRecordOf(match, room);
  if (!record.closed) return "the room service kept no record";
  std::string error;
  const auto read = matchrecord::parseRecord(toJson(record).dump(), &error);
  if (!read) return "the written record does not read back: " + error;
  // Compared before the replay, so a field lost in the JSON is reported as such and not as a rules
  // difference.
  if (!(*read == record)) return "the record reads back different from what was written";

  const rules::RecordVerdict verdict = replayWithCatalogue(*read);
  if (std::string d = divergence(*read, verdict); !d.empty()) return d;
  if (verdict.over != match.finished)
    return match.finished ? "the core goes on with a match the screen ended"
                          : "the core ended a match the screen went on with";
  // Slots count from 1; two empty slots agree, an empty and a filled one do not.
  for (int p = 1; p <= kBoardSlots; ++p) {
    const rules::BoardCard *core = verdict.board.at(p), *shown = match.board.at(p);
    const bool same =
        (!core && !shown) ||
        (core && shown && core->owner == shown->owner && core->card.id == shown->card.id &&
         core->card.stats == shown->card.stats && core->card.life == shown->card.life);
    if (!same)
      return "slot " + std::to_string(p) + ": core " + describeSlot(verdict.board, p) +
             ", screen " + describeSlot(match.board, p);
  }
  if (verdict.creatorCount != match.outcome.pointsPlayer ||
      verdict.joinerCount != match.outcome.pointsEnemy)
    return "core counts " + std::to_string(verdict.creatorCount) + "-" +
           std::to_string(verdict.joinerCount) + ", screen " +
           std::to_string(match.outcome.pointsPlayer) + "-" +
           std::to_string(match.outcome.pointsEnemy);
  const auto winner = verdict.winner();
  // Same coding as iWin: 0 for the local side, 1 for the CPU, 2 for no winner. It is compared only
  // for finished matches.
  const int coreResult = !winner ? 2 : *winner == rules::Side::player ? 0 : 1;
  if (match.finished && coreResult != match.outcome.iWin)
    return "core result " + std::to_string(coreResult) + ", screen " +
           std::to_string(match.outcome.iWin);
  return "";
}

}  // namespace quorlin::sim
