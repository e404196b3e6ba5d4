// The player's cards and decks as the short strings kept in the preference store:
//   "Collection"      owned copies per base card: decimal counts joined by ",", entry i
//                     counting card i;
//   "CollectionFoil"  the same for foil copies, entry i counting card 10000 + i;
//   "Deck0", "Deck1"  15 card ids (base or foil) joined by ","; "activeDeck" picks one.
// No spaces, no leading or trailing ",".
//
// A count string may be shorter than the catalogue (a new account's covers 420 of the 651
// cards): a missing entry counts 0, and adding a copy extends the string with "0" entries
// up to the changed one. Every other entry is kept exactly as it was. An entry that is not a
// decimal count reads as 0 and is never changed: a change aimed at it is refused (logged,
// nothing written), as is one that would make a count negative or that names no card.
//
// All operations read and write engine::prefs() on the main thread; changes are plain
// writes followed by a flush.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/catalogue/card.h"
#include "protocol/starter.h"

namespace quorlin::Utils {

// Entries of a new account's "Collection" (ids 0..419; see protocol/starter.h).
inline constexpr std::int32_t kStarterCollectionSize = protocol::starter::kCollectionSize;
// "Collection" of a new account: 2 copies of card 0, 1 each of 3, 6, ..., 42, 0 elsewhere.
std::string DefaultCollection();
// "Deck0" of a new account: "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42".
std::string DefaultDeck();

// Adds `value` (may be negative) to the count of card `pos` ("CollectionFoil" at pos - 10000
// for a foil id) and saves. False when refused (see the header comment).
bool ModifyCollection(std::int32_t pos, std::int32_t value);
// Subtracts one copy; refused (false) when the count is 0.
bool RemoveOneCopyFromCollection(std::int32_t pos);
// The count of card `id` (foil ids read "CollectionFoil"); 0 for a missing or broken entry.
std::int32_t getQuantityFromCollection(std::int32_t id);

// The deck matches use ("Deck" + "activeDeck") has exactly 15 entries.
bool isDeckValid();
// Some entry of the deck equals the decimal text of the id (a foil id matches only itself).
bool isCardInDeck0(std::int32_t cardID);
bool isCardInDeck1(std::int32_t cardID);
bool isCardInAnyDecks(std::int32_t cardID);
bool isCardInDeck(std::int32_t cardID, std::string_view deck);
bool isCardAlreadyInDeckString(const Card& card, std::string_view deck);
// The deck with every entry equal to cardID replaced by newCardID, order kept.
std::string replaceCardInDeck(std::int32_t cardID, std::int32_t newCardID, std::string_view deck);

// The entries of a ","-joined string; none for "".
std::vector<std::string> FromStringToArray(std::string_view deck);
// The entries as integers; an entry that is not a decimal integer becomes -1 (no card has
// that id) and is logged.
std::vector<std::int32_t> FromStringToArrayInt(std::string_view deck);
// Reorders `lista` for display: rarity ascending, then base id ascending (foil ids counted
// without 10000), base copies before foil copies; stable. Ids with no card go last. Returns
// `lista`.
std::vector<std::int32_t>& OrderCardList(std::vector<std::int32_t>& lista);

}  // namespace quorlin::Utils
