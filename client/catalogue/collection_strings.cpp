/*
 * Reads and changes the comma-joined count and deck strings of the profile. A card id is first
 * mapped to a count string and an entry in it; the string is split, one entry is checked and
 * replaced, and the whole is joined and written back. Deck checks work on the entries as text,
 * without turning them into numbers. Nothing is cached between calls, so each one sees the strings
 * as they are stored at that moment.
 */
#include "client/catalogue/collection_strings.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "client/catalogue/xml_reader_script.h"
#include "client/profile/profile_keys.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "protocol/starter.h"

namespace quorlin::Utils {
namespace {

constexpr std::int32_t kDeckSize = 15;

// The count string holding card `id`, and the entry's index in it.
struct CountEntry {
  profile::StringKey key;
  std::size_t index;
};

std::optional<CountEntry> countEntryOf(std::int32_t id) {
  // Valid ids run from 0 to 19999; beyond that the entry index would no longer be a base id. Id
  // 10007 maps to entry 7 of "CollectionFoil".
  if (id < 0 || id >= 2 * kFoilOffset) return std::nullopt;
  if (id >= kFoilOffset)
    return CountEntry{profile::keys::CollectionFoil, static_cast<std::size_t>(id - kFoilOffset)};
  return CountEntry{profile::keys::Collection, static_cast<std::size_t>(id)};
}

std::optional<std::int32_t> parseCount(std::string_view entry) {
  std::optional<std::int32_t> count = engine::text::parseInt(entry);
  // A negative number is treated like unreadable text, so it is never used as a starting count.
  if (count && *count < 0) return std::nullopt;
  return count;
}

bool deckHolds(std::string_view deck, std::int32_t cardID) {
  // Whole entries are compared as text, so 3 is not found in "13", and an entry "07" does not
  // match card 7.
  const std::string text = engine::text::toText(cardID);
  for (const std::string& entry : FromStringToArray(deck))
    if (entry == text) return true;
  return false;
}

}  // namespace

std::string DefaultCollection() { return protocol::starter::collection(); }

std::string DefaultDeck() { return std::string(protocol::starter::kDeck); }

bool ModifyCollection(std::int32_t pos, std::int32_t value) {
  std::optional<CountEntry> at = countEntryOf(pos);
  // The range check alone would let through an id that no card has, and the string would then be
  // extended for it.
  if (!at || !XmlReaderScript::getCardFromID(pos)) {
    engine::log::error("ModifyCollection: {} is not a card id", pos);
    return false;
  }
  std::vector<std::string> entries = FromStringToArray(profile::read(at->key));
  // An entry past the end starts from 0, while one that is present but unreadable gives no count.
  // The error below can therefore index `entries` without a further check.
  std::optional<std::int32_t> count =
      at->index < entries.size() ? parseCount(entries[at->index]) : std::optional<std::int32_t>(0);
  if (!count) {
    engine::log::error("ModifyCollection: entry {} of \"{}\" is not a count: \"{}\"", at->index,
                       at->key.name, entries[at->index]);
    return false;
  }
  // Added in 64 bits so that an overflow is seen and refused instead of wrapping.
  const std::int64_t updated = static_cast<std::int64_t>(*count) + value;
  if (updated < 0 || updated > std::numeric_limits<std::int32_t>::max()) {
    engine::log::error("ModifyCollection: card {} would hold {} copies", pos, updated);
    return false;
  }
  // Done only after every refusal, so a rejected change writes nothing. Adding one copy of card 4
  // to "2,0" gives "2,0,0,0,1".
  if (at->index >= entries.size()) entries.resize(at->index + 1, "0");
  entries[at->index] = engine::text::toText(updated);
  profile::writePlain(at->key, engine::text::join(entries, ","));
  engine::prefs().flush();
  return true;
}

bool RemoveOneCopyFromCollection(std::int32_t pos) {
  if (pos >= kFoilOffset) engine::log::info("RemoveOneCopyFromCollection:{}", pos);
  return ModifyCollection(pos, -1);
}

std::int32_t getQuantityFromCollection(std::int32_t id) {
  std::optional<CountEntry> at = countEntryOf(id);
  if (!at) return 0;
  std::vector<std::string> entries = FromStringToArray(profile::read(at->key));
  if (at->index >= entries.size()) return 0;
  return parseCount(entries[at->index]).value_or(0);
}

bool isDeckValid() {
  // Any stored value other than 1 selects "Deck0".
  const bool second = profile::read(profile::keys::activeDeck) == 1;
  return FromStringToArray(profile::read(second ? profile::keys::Deck1 : profile::keys::Deck0))
             .size() == kDeckSize;
}

bool isCardInDeck0(std::int32_t cardID) {
  return deckHolds(profile::read(profile::keys::Deck0), cardID);
}

bool isCardInDeck1(std::int32_t cardID) {
  return deckHolds(profile::read(profile::keys::Deck1), cardID);
}

bool isCardInAnyDecks(std::int32_t cardID) {
  return isCardInDeck0(cardID) || isCardInDeck1(cardID);
}

bool isCardInDeck(std::int32_t cardID, std::string_view deck) { return deckHolds(deck, cardID); }

bool isCardAlreadyInDeckString(const Card& card, std::string_view deck) {
  return deckHolds(deck, card.id);
}

std::string replaceCardInDeck(std::int32_t cardID, std::int32_t newCardID, std::string_view deck) {
  const std::string from = engine::text::toText(cardID);
  const std::string to = engine::text::toText(newCardID);
  std::vector<std::string> entries = FromStringToArray(deck);
  for (std::string& entry : entries) {
    if (entry != from) continue;
    entry = to;
    engine::log::info("Replaced card: {} with id: {}", from, to);
  }
  std::string updated = engine::text::join(entries, ",");
  engine::log::info("Updated Deck: {}", updated);
  return updated;
}

std::vector<std::string> FromStringToArray(std::string_view deck) {
  // The empty string must count as no entries, because isDeckValid and the bounds checks here rely
  // on the number returned.
  if (deck.empty()) return {};
  return engine::text::split(deck, ',');
}

std::vector<std::int32_t> FromStringToArrayInt(std::string_view deck) {
  std::vector<std::int32_t> ids;
  for (const std::string& entry : FromStringToArray(deck)) {
    std::optional<std::int32_t> id = engine::text::parseInt(entry);
    if (!id) engine::log::warn("Deck entry \"{}\" is not a card id", entry);
    // A bad entry still takes its place, so the result has the same length and order as the deck
    // string.
    ids.push_back(id.value_or(-1));
  }
  return ids;
}

std::vector<std::int32_t>& OrderCardList(std::vector<std::int32_t>& lista) {
  // Holds the sort keys, so each id is looked up in the catalogue once and not again at every
  // comparison.
  struct Entry {
    std::int32_t rarity;
    std::int32_t baseId;
    bool foil;
    std::int32_t id;
  };
  std::vector<Entry> entries;
  entries.reserve(lista.size());
  for (std::int32_t id : lista) {
    std::optional<Card> card = XmlReaderScript::getCardFromID(id);
    // The largest possible rarity and base id push ids without a card behind all the others.
    entries.push_back({card ? card->rarity : std::numeric_limits<std::int32_t>::max(),
                       card ? card->baseId() : std::numeric_limits<std::int32_t>::max(),
                       id >= kFoilOffset, id});
  }
  // Within one rarity, 10003, 3, 0 becomes 0, 3, 10003: the base id decides first, and foil only
  // breaks the tie.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.rarity != b.rarity) return a.rarity < b.rarity;
    if (a.baseId != b.baseId) return a.baseId < b.baseId;
    return !a.foil && b.foil;
  });
  for (std::size_t i = 0; i < entries.size(); ++i) lista[i] = entries[i].id;
  return lista;
}

}  // namespace quorlin::Utils
