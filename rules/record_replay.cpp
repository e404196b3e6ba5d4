/*
 * Replays a recorded match move by move on a fresh MatchState and stops at the first move that
 * breaks the rules. Each move runs turnStart and then, unless it is a pass, apply, with the events
 * of both gathered in the verdict. Hands and piles stay empty, so the number of cards played is
 * tracked by counting placements.
 */
#include "rules/record_replay.h"

#include "rules/match.h"

namespace quorlin::rules {

std::optional<Side> RecordVerdict::winner() const {
  // A record stopped by a fault never sets `over`, so it has no winner.
  if (!over || creatorCount == joinerCount) return std::nullopt;
  return creatorCount > joinerCount ? Side::player : Side::enemy;
}

RecordVerdict replayRecord(const Zones& zones, Side starting,
                           const std::vector<RecordedMove>& moves, const PlayCard& playCard,
                           std::int32_t deckSize) {
  RecordVerdict verdict;
  MatchState state;
  state.board.zones = zones;
  // Must be false: the hands are never filled here, so settle would otherwise end the match at the
  // first placement with handsEmpty.
  state.singlePlayer = false;
  state.turn = state.starting = starting;
  std::array<std::int32_t, 2> placed{};
  auto fault = [&](std::size_t i, const std::string& what) {
    verdict.fault = "placement " + std::to_string(i + 1) + ": " + what;
    verdict.board = state.board;
  };
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const RecordedMove& m = moves[i];
    if (state.isGameOver) return fault(i, "after the end of the match"), verdict;
    if (m.side != state.turn) return fault(i, "out of turn"), verdict;
    state.phase = Phase::turn;
    verdict.events.push_back({.kind = EventKind::turnStarted, .owner = m.side});
    Events effects = turnStart(state.board);
    verdict.events.insert(verdict.events.end(), effects.begin(), effects.end());
    // A pass comes after the turn-start effects, so growth, weakness and countdowns still happen
    // in a passed turn.
    if (m.card == -1 && m.slot == -1) {
      state.turn = other(state.turn);
      continue;
    }
    if (m.slot < 1 || m.slot > kBoardSlots) return fault(i, "on no slot"), verdict;
    if (state.board.slots[m.slot]) return fault(i, "on a taken slot"), verdict;
    std::optional<Card> card = playCard(m.card);
    if (!card) return fault(i, "of an unknown card " + std::to_string(m.card)), verdict;
    placed[index(m.side)] += 1;
    // Only the side that did not begin ends the match with its last card, its deckSize-th.
    const bool lastAllowed = m.side != starting && placed[index(m.side)] == deckSize;
    // With a deckSize of 15, the flag is accepted only on the 15th placement of the side that did
    // not start; passes do not count.
    if (m.lastCard && !lastAllowed)
      return fault(i, "a last card before the hand is empty"), verdict;
    Events out = apply(
        state, {.side = m.side, .slot = m.slot, .card = std::move(*card), .lastCard = m.lastCard});
    verdict.events.insert(verdict.events.end(), out.begin(), out.end());
    if (!state.isGameOver) state.turn = other(state.turn);
  }
  verdict.over = state.isGameOver;
  verdict.board = state.board;
  verdict.creatorCount = state.board.count(Side::player);
  verdict.joinerCount = state.board.count(Side::enemy);
  for (const Event& e : verdict.events)
    if (e.kind == EventKind::matchEnd) verdict.reason = e.reason;
  return verdict;
}

}  // namespace quorlin::rules
