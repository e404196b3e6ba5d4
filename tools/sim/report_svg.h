// The report's pictures, drawn with Cairo on its SVG surface. Each function writes one SVG
// file and returns false when Cairo cannot write it.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/sim/report_figures.h"

namespace quorlin::sim::report {

// The heat map: row deck's share against the column deck, blue (0 %) through white (50 %) to
// red (100 %), with the share in each cell, group marks on the labels and a legend.
bool drawShareMatrix(const std::filesystem::path& file, const std::vector<Deck>& decks,
                     const ShareMatrix& matrix);

// The first `shown` family rows: play rate, capture rate and win contribution side by side.
bool drawFamilies(const std::filesystem::path& file, const std::vector<FamilyRow>& rows,
                  std::size_t shown);

// One bar per rarity and level, split by the skills its cards hold.
bool drawSkillMix(const std::filesystem::path& file, const std::vector<SkillMixRow>& rows);

// One bar per ramp pair (the stage's share of decided matches), its needed share marked.
bool drawRamp(const std::filesystem::path& file, const std::vector<RampPair>& ramp);

}  // namespace quorlin::sim::report
