// The deck editor's rules as plain functions over card records, with no screen: which owned
// cards the filter toggles let through and in what order the grid lists them, the deck mark
// of a grid card, whether a card may join the deck, and the order a deck is saved in.
//
// Filter toggles (index: a card passes when the toggle is on):
//   0, 1, 2   rarity 0 (common), 1 (rare), 2 (epic)      - any one of the group's toggles
//   3, 4, 5   level 0, 1, 2                              - any one of the group's toggles
//   6 FIRE, 7 ARMOR, 8 PIERCE, 9 GROWTH, 10 WEAKNESS, 11 WATER (skill value above 0),
//   12 unlimited life (life 0), 15 HEAL, 16 CURSE        - any one of the abilities
//   13 normal cards only, 14 golden cards only           - each hides the other kind
// A group with no toggle on lets every card through; groups combine with AND, so 13 and 14
// together hide every card. Main thread only (reads the loaded catalogue).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/catalogue/card.h"

namespace quorlin::deck {

inline constexpr int kFilterCount = 17;
inline constexpr int kDeckSize = 15;
inline constexpr int kCellsPerPage = 9;
using Filters = std::array<bool, kFilterCount>;

// Which groups have a toggle on.
struct FilterGroups {
  bool rarity = false, level = false, ability = false, type = false;
};
FilterGroups groupsOf(const Filters& filters);

// The filter test of one card record; `golden` for its golden copy (id 10000 and more).
bool passes(const Filters& filters, const FilterGroups& groups, const Card& card, bool golden);

// The count entries of a collection string split at ","; an entry that is not a decimal
// count counts 0.
std::int32_t countAt(const std::vector<std::string>& split, std::size_t index);

// The grid list: every normal card with a count above 0 that passes, then every golden one
// (id + 10000), in the collection order of the catalogue (rarity, base id, normal before
// golden). Positions with no catalogue card are left out.
std::vector<std::int32_t> gridEntries(const Filters& filters,
                                      const std::vector<std::string>& collectionSplit,
                                      const std::vector<std::string>& collectionSplitFoil);

// Pages of nine: ceiling of entries / 9 (0 for none).
int pageCount(std::size_t entries);

// The deck mark of a grid card against the filled strip cards: 2 for the same card, 1 for
// another card of the same name (another level, or the golden copy), 0 otherwise.
int deckMark(const Card& card, const std::vector<const Card*>& deck);

// A card may join the deck while it holds fewer than 15 cards, none with the same id or name.
bool canJoin(const Card& card, const std::vector<const Card*>& deck);

// The deck string to save: the cards ordered by rarity descending, then level descending,
// keeping the strip order among equals; ids joined by "," with no trailing ",".
std::string saveOrder(const std::vector<const Card*>& deck);

}  // namespace quorlin::deck
