// Independent units of work (a series of matches each) shared among forked worker processes.
// The match screen is one per process (main thread only, process-wide singletons), so the
// report plays in parallel by forking: each worker takes the next unit from a counter the
// processes share, plays it, and sends back one line of text; the results come back by unit
// index, so which worker played what never shows. A worker that fails ends the run with its
// message.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorlin::sim {

// Plays unit `unit`; calls `matchPlayed` after each match and returns the unit's result, one
// line of text (no "\n"). Runs in a worker process.
using UnitWork = std::function<std::string(int unit, const std::function<void()>& matchPlayed)>;

struct ForkedRun {
  std::vector<std::string> results;  // by unit index
  std::string error;                 // empty when every unit came back
};

// Runs units 0..units-1 in `workers` processes (at least one), calling `onMatchPlayed` in
// this process for every match any worker reports. Returns when every worker has ended.
ForkedRun runForked(int units, int workers, const UnitWork& work,
                    const std::function<void()>& onMatchPlayed);

}  // namespace quorlin::sim
