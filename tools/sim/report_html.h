// The report's page, index.html: plain HTML beside the SVG pictures and CSV files it links,
// each chart with a sentence on how to read it, the strongest decks and card families named
// at the top.
#pragma once

#include <string>
#include <vector>

#include "tools/sim/report_figures.h"

namespace quorlin::sim::report {

struct PageFigures {
  const Results& results;
  const ShareMatrix& matrix;
  const std::vector<DeckStrength>& strengths;
  const std::vector<FamilyRow>& families;
  std::size_t familiesShown;
  const std::vector<SkillMixRow>& skills;
};

std::string reportPage(const PageFigures& figures);

}  // namespace quorlin::sim::report
