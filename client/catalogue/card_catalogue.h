// CardCatalogue: the "CardList" document read into records, indexed by id.
//
// The document holds one element per base card. Its document type declaration marks one
// attribute of the card element as the identifier (an ATTLIST with type ID); that
// attribute holds the card's base id in decimal, and lookups go by it. The children of a
// card element are read by position over all its child nodes:
//   0 name, 1 image, 2 rarity, 3 level, 4 life (texts and decimal integers),
//   5 an element of exactly four decimal children (top, right, bottom, left),
//   6 an element whose children each hold a skill name and a decimal value.
// Element names are free; only positions and the identifier count.
//
// Parsing is all or nothing: a document that breaks this structure (no identifier
// declaration, a missing or duplicate id, a comment among a card's children, a value that is
// not a decimal integer, ...) gives no catalogue and an error naming the element and line.
// Ranges (sides 0..10, levels, rarities) are the content's business: `quorlin-sim
// catalogue check` tests them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/catalogue/card.h"

namespace quorlin {

class CardCatalogue {
 public:
  struct ParseResult;
  static ParseResult parse(std::string_view xml);

  // The base card with that id (0..9999), or nullptr. The record is the catalogue's own:
  // copy it before handing it out.
  const Card* find(std::int32_t baseId) const {
    if (baseId < 0 || baseId >= static_cast<std::int32_t>(index_.size())) return nullptr;
    std::int32_t at = index_[baseId];
    return at < 0 ? nullptr : &cards_[at];
  }
  // Cards in document order.
  const std::vector<Card>& cards() const { return cards_; }
  std::size_t size() const { return cards_.size(); }

  // Names the document declares (for tools).
  const std::string& cardElement() const { return cardElement_; }
  const std::string& idAttribute() const { return idAttribute_; }

 private:
  std::vector<Card> cards_;
  std::vector<std::int32_t> index_;  // base id -> position in cards_, -1 when absent
  std::string cardElement_;
  std::string idAttribute_;
};

struct CardCatalogue::ParseResult {
  std::optional<CardCatalogue> catalogue;
  std::string error;  // empty on success
};

}  // namespace quorlin
