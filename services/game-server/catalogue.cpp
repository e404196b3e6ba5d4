/*
 * Builds the card table from the card list's XML and answers questions about card ids. Loading
 * reads the file and hands its text to the parser, and the result is either a complete catalogue
 * or an error text. Both vectors are indexed by base id, so loading insists on ids that run from 0
 * without a gap, and the lookups rely on it. A foil id is its base id plus 10000 and has no entry
 * of its own.
 */
#include "services/game-server/catalogue.h"

#include <fstream>
#include <sstream>

#include "client/catalogue/card_catalogue.h"
#include "client/catalogue/foil_values.h"
#include "rules/card_rules.h"

namespace gameserver {

std::optional<CardCatalogue> CardCatalogue::fromXml(std::string_view xml, std::string* error) {
  auto parsed = quorlin::CardCatalogue::parse(xml);
  if (!parsed.catalogue) {
    *error = "card list: " + parsed.error;
    return std::nullopt;
  }
  CardCatalogue catalogue;
  for (std::size_t id = 0; id < parsed.catalogue->size(); ++id) {
    // With n cards, finding each id from 0 to n-1 proves there is no gap. Ids 0, 1, 3 fail at 2.
    const quorlin::Card* card = parsed.catalogue->find(static_cast<std::int32_t>(id));
    if (!card) {
      *error = "card ids are not contiguous from 0 (missing " + std::to_string(id) + ")";
      return std::nullopt;
    }
    catalogue.cards_.push_back(Card{card->rarity, card->level, card->name});
    catalogue.records_.push_back(*card);
  }
  if (catalogue.cards_.empty()) {
    *error = "card list holds no card";
    return std::nullopt;
  }
  return catalogue;
}

std::optional<CardCatalogue> CardCatalogue::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read card list " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return fromXml(text.str(), error);
}

bool CardCatalogue::isCard(int id) const {
  // 10005 becomes 5. A negative id stays negative and would pass the size test, hence the separate
  // test for id >= 0.
  int base = id >= 10000 ? id - 10000 : id;
  return id >= 0 && base < size();
}

const CardCatalogue::Card& CardCatalogue::card(int id) const {
  // Unchecked indexing, so an id that isCard refuses reads outside the vector.
  return cards_[static_cast<std::size_t>(id >= 10000 ? id - 10000 : id)];
}

std::optional<quorlin::Card> CardCatalogue::playCard(int id) const {
  // Also handed to applyFoilEffectiveValues as its way to look up cards, so it has to accept any
  // id and answer nullopt for a bad one.
  auto record = [this](int id) -> std::optional<quorlin::Card> {
    if (!isCard(id)) return std::nullopt;
    quorlin::Card card = records_[static_cast<std::size_t>(id % quorlin::kFoilOffset)];
    // The stored record carries the base id, so the requested one is put back; armour and pierce
    // start from 0.
    card.id = id;
    card.isFoil = isFoil(id);
    card.armor = card.pierce = 0;
    return card;
  };
  std::optional<quorlin::Card> card = record(id);
  if (!card) return std::nullopt;
  quorlin::applyFoilEffectiveValues(*card, record);
  quorlin::rules::readyForPlay(*card);
  return card;
}

std::vector<int> CardCatalogue::pool(int rarity) const {
  std::vector<int> ids;
  for (int id = 0; id < size(); ++id)
    if (cards_[id].rarity == rarity && cards_[id].level == 0 && !isTreasureGoblin(id))
      ids.push_back(id);
  return ids;
}

}  // namespace gameserver
