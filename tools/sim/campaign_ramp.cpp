/*
 * Lists the deck pairs of the campaign ramp without playing them. For n stages it gives n + 1
 * steps: the starter deck's, one for each later stage against its predecessor, and the closing one
 * against a training deck. The deck named first is the one that must reach the share.
 */
#include "tools/sim/campaign_ramp.h"

#include "protocol/starter.h"
#include "tools/sim/fixed_decks.h"
#include "tools/sim/stage_design.h"

namespace quorlin::sim {

std::vector<RampStep> campaignRamp(const std::vector<protocol::stages::Stage>& stages) {
  namespace st = protocol::stages;
  // The closing step reads the last stage, so an empty list has to return here.
  if (stages.empty()) return {};
  auto stageName = [](std::size_t i) {
    return "world " + std::to_string(i / st::kStagesPerWorld + 1) + " stage " +
           std::to_string(i % st::kStagesPerWorld + 1);
  };
  std::vector<RampStep> steps;
  steps.push_back({"Deck0",
                   stageName(0),
                   {std::string(protocol::starter::kDeck), stages[0].deck},
                   kStarterShare});
  for (std::size_t i = 1; i < stages.size(); ++i)
    steps.push_back(
        {stageName(i), stageName(i - 1), {stages[i].deck, stages[i - 1].deck}, kStepShare});
  steps.push_back({stageName(stages.size() - 1),
                   "training 3",
                   {stages.back().deck, std::string(kTrainingDecks[3].ids)},
                   kTrainingShare});
  return steps;
}

}  // namespace quorlin::sim
