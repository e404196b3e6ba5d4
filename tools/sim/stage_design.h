// The campaign's content, designed in code: ten worlds of five stages, each world with a
// theme (a skill, an element or a rarity), CPU decks that grow stronger stage by stage and
// prizes that rise with the world. `stageList()` writes the text of assets/StageList.txt from
// the loaded card catalogue, choosing each stage's deck by the ramp's own measure of matches
// against the stage before; the same catalogue, measure and build always give the same text.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tools/sim/pair_play.h"

namespace quorlin::sim {

// What the ramp asks of the list, as shares of decided matches: each stage against the one
// before it, the starter deck against the first stage, the last stage against training deck 3.
inline constexpr double kStepShare = 0.53;
inline constexpr double kStarterShare = 0.60;
inline constexpr double kTrainingShare = 0.50;

struct StageSearch {
  std::filesystem::path assetsDir;  // what the match hosts load
  PairMeasure measure;              // the ramp's: its match count and seed
  // Told one line per chosen stage, and each world's boss against training deck 3.
  std::function<void(const std::string&)> progress;
};

// REQUIRES a loaded catalogue. The whole "StageList", one line per stage, "\n" after each.
std::string stageList(const StageSearch& search);

}  // namespace quorlin::sim
