// The card catalogue as the server needs it: how many base cards there are, and each card's
// rarity, level and name, read from the same CardList document the client ships and with the
// client's own reader (client/catalogue/card_catalogue.h), so both sides take the same
// document the same way. A document that reader refuses, or one with a gap in its ids, is
// refused with an error text; the server does not start without a catalogue.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/catalogue/card.h"

namespace gameserver {

class CardCatalogue {
 public:
  struct Card {
    int rarity = 0;    // 0 common, 1 rare, 2 epic
    int level = 0;     // 0, 1, 2
    std::string name;  // shared by a family's levels and its golden copies
  };

  static std::optional<CardCatalogue> fromXml(std::string_view xml, std::string* error);
  static std::optional<CardCatalogue> load(const std::string& path, std::string* error);

  // Number of base cards (ids 0 .. size-1).
  int size() const { return static_cast<int>(cards_.size()); }
  // A base id, or a foil id (base + 10000), of a card in the catalogue.
  bool isCard(int id) const;
  // The card of a base or foil id; call only when isCard(id).
  const Card& card(int id) const;
  static bool isFoil(int id) { return id >= 10000; }
  static bool isTreasureGoblin(int id) { return (id % 10000) >= 543 && (id % 10000) <= 545; }
  // Level-0 base ids of a rarity outside the treasure-goblin family, ascending.
  std::vector<int> pool(int rarity) const;
  // The card of a base or foil id as it plays on the board (foil values, armour and pierce),
  // the same values the match screens play it with; nullopt when it is no card.
  std::optional<quorlin::Card> playCard(int id) const;

 private:
  std::vector<Card> cards_;
  std::vector<quorlin::Card> records_;  // by base id
};

}  // namespace gameserver
