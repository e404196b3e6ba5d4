// The pairs the campaign's ramp measures, in campaign order: the starter deck against the
// first stage, every stage against the one before it (world k's first against world k-1's
// last), the last stage against training deck 3, each with the share of decided matches it
// must win (stage_design.h). `quorlin-sim stages ramp` prints them; `quorlin-sim report`
// draws them.
#pragma once

#include <string>
#include <vector>

#include "protocol/stage_list.h"
#include "tools/sim/pair_play.h"

namespace quorlin::sim {

struct RampStep {
  std::string name;         // "Deck0" or "world 2 stage 1"
  std::string againstName;  // "world 1 stage 5" or "training 3"
  PairJob job;
  double needed = 0;
};

// Empty for no stages.
std::vector<RampStep> campaignRamp(const std::vector<protocol::stages::Stage>& stages);

}  // namespace quorlin::sim
