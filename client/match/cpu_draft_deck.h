// The random CPU deck of a draft arena.
#pragma once

#include <string>

namespace quorlin::Utils {

// 3 Epic, then 5 Rare, then 7 Common level-0 cards drawn without the foil chance; an id
// already in the deck is drawn again. The 15 ids joined by "," in draw order. A catalogue
// with too few distinct cards of a rarity (never the shipped one) gives a shorter deck
// rather than drawing forever; the shortfall is logged.
std::string CreateCPUDraftDeck();

}  // namespace quorlin::Utils
