// A series of whole matches of one deck against another on one MatchHost, deck A on the local
// side, deck B as the CPU: what `quorlin-sim selfplay` prints and what every cell of
// `quorlin-sim report`'s matrix holds, from this one loop. Main thread only (MatchHost).
#pragma once

#include <functional>
#include <string>

#include "client/match/headless_match.h"
#include "rules/events.h"

namespace quorlin::sim {

struct SeriesResult {
  int winsA = 0;
  int winsB = 0;
  int draws = 0;
  int unfinished = 0;
  int matches = 0;
};

// Sees every series match as it is played: each event the screen shows (the local side is
// Side::player), then the match's outcome.
struct SeriesObserver {
  std::function<void(const rules::Event&)> onEvent;
  std::function<void(const MatchOutcome&)> onMatchEnd;
};

SeriesResult playSeries(MatchHost& host, const std::string& deckA, const std::string& deckB,
                        int matches, LocalPlayer local, const SeriesObserver& observer = {});

// Plays the series as `quorlin-sim selfplay` does it, in a state owned by this series alone: a
// fresh host seeded with `seed` and the process-wide CPU chooser reset, so the same arguments
// give the same result in any process, whatever it played before.
SeriesResult playFreshSeries(const std::filesystem::path& assetsDir, std::uint64_t seed,
                             const std::string& deckA, const std::string& deckB, int matches,
                             LocalPlayer local, const SeriesObserver& observer = {});

}  // namespace quorlin::sim
