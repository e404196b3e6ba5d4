// Checks of every value that arrives from outside. Each returns nullopt (or false) for a value
// the server refuses; none throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/game-server/catalogue.h"
#include "services/game-server/player_name.h"  // isPlayerName

namespace gameserver {

// Decimal int32: an optional "-" and digits, nothing else (no "+", spaces or leading zeros
// beyond a single "0").
std::optional<std::int32_t> parseInt32(std::string_view text);

// Counts (non-negative int32) separated by ",", at most `limit` entries; "" is no entry.
std::optional<std::vector<std::int32_t>> parseCollection(std::string_view text, int limit);

// The counts of a collection string already stored (validated when it was saved); empty
// when it cannot be read.
std::vector<std::int32_t> storedCounts(std::string_view text);

// Deck: at most 15 distinct catalogue ids (base or foil) separated by ","; "" is empty.
std::optional<std::vector<std::int32_t>> parseDeck(std::string_view text,
                                                   const CardCatalogue& catalogue);

// What keeps the cards of a parsed deck from being a player's deck: "" for an empty deck or 15
// cards with 15 different names (so no card beside another level or the golden copy of it),
// else the reason.
std::string deckRuleBreach(const std::vector<std::int32_t>& ids, const CardCatalogue& catalogue);

// The card ids of a deck string already stored, leaving out pieces that are no card (a deck
// stored before the deck rule was checked may hold anything).
std::vector<std::int32_t> storedDeck(std::string_view text, const CardCatalogue& catalogue);

// `deck` is `stored` with none, some or all of its cards replaced by their next level (the
// next id of the same name), in place: what an evolution makes of a deck.
bool isEvolutionOf(const std::vector<std::int32_t>& deck, const std::vector<std::int32_t>& stored,
                   const CardCatalogue& catalogue);

// Copies of card `id` in the collection strings (0 for entries the string does not cover).
std::int32_t copiesOf(std::int32_t id, const std::vector<std::int32_t>& collection,
                      const std::vector<std::int32_t>& foil);

// Mail address: 3..100 printable ASCII characters, one "@", no space and no separator.
bool isMailAddress(std::string_view mail);
// Device identifier: 15 characters from "a"-"z" and "0"-"9".
bool isDeviceId(std::string_view device);
// Push-service identifier: 1..128 characters from letters, digits, "-", "_", ".", ":".
bool isPushId(std::string_view id);
// Request key as issued by this server: 32 lower-case hexadecimal digits.
bool isKeyText(std::string_view key);

// ASCII lower case (names are compared without case, mails are stored in lower case).
std::string asciiLower(std::string_view text);

}  // namespace gameserver
