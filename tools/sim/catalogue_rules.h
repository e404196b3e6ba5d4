// The rules the card catalogue keeps beyond its document structure: its size and families,
// value ranges, the special families, the ids the game fixes, the draft's pool sizes, the
// deck editor's filters, the strength order of the training decks and the tutorial's
// course. Also the catalogue's shape as tables, for its documentation.
#pragma once

#include <string>
#include <vector>

#include "client/catalogue/card_catalogue.h"

namespace quorlin::sim {

// One line per broken rule; empty when the catalogue keeps them all.
// REQUIRES `catalogue` to be the one loaded in XmlReaderScript (lookups go through it).
std::vector<std::string> checkCatalogue(const CardCatalogue& catalogue);

// Markdown tables: cards per rarity and level with mean side totals, skill counts, life
// distribution, training deck strengths.
std::string catalogueShape(const CardCatalogue& catalogue);

}  // namespace quorlin::sim
