/*
 * Plays a run of matches on one host and counts each outcome once, so winsA, winsB, draws and
 * unfinished add up to matches.
 */
#include "tools/sim/match_series.h"

#include "client/cpu/ai2.h"
#include "client/match/game_script.h"

namespace quorlin::sim {

SeriesResult playSeries(MatchHost& host, const std::string& deckA, const std::string& deckB,
                        int matches, LocalPlayer local, const SeriesObserver& observer) {
  if (observer.onEvent)
    host.onOpened = [&observer](GameScript& game) { game.onEventPlayed = observer.onEvent; };
  SeriesResult result;
  for (int i = 0; i < matches; ++i) {
    const MatchOutcome outcome = host.play(deckA, deckB, local);
    ++result.matches;
    if (!outcome.finished) {
      ++result.unfinished;
    } else if (outcome.iWin == 0) {
      ++result.winsA;
    } else if (outcome.iWin == 1) {
      ++result.winsB;
    } else {
      ++result.draws;
    }
    if (observer.onMatchEnd) observer.onMatchEnd(outcome);
  }
  // `onOpened` refers to the caller's observer, which may be gone once this call returns, while
  // the host lives on; so both hooks are cleared.
  if (observer.onEvent) {
    if (GameScript* game = GameScript::instance()) game->onEventPlayed = nullptr;
    host.onOpened = nullptr;
  }
  return result;
}

SeriesResult playFreshSeries(const std::filesystem::path& assetsDir, std::uint64_t seed,
                             const std::string& deckA, const std::string& deckB, int matches,
                             LocalPlayer local, const SeriesObserver& observer) {
  // The trace setting is the caller's, so it is saved and put back around the reset.
  const bool trace = AI2::shared().traceScores;
  AI2::shared().reset();
  AI2::shared().traceScores = trace;
  MatchHost host(assetsDir, seed);
  return playSeries(host, deckA, deckB, matches, local, observer);
}

}  // namespace quorlin::sim
