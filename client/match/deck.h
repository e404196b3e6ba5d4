// The in-match draw piles. A Deck is the remaining pile of one side in load order; DeckScript
// is the component of "PlayerDeck" and "CPUDeck" that holds one.
//
// Loading splits a deck string on "," and looks every piece up in the catalogue, keeping the
// string's order. A piece that names no card (not a decimal id, or an id the catalogue lacks)
// keeps its place in the pile but is skipped when drawing - a draw that meets it throws it
// away and draws again - so no empty card ever reaches a hand. Draws are the rules core's
// (rules::drawCard), uniform over the remaining entries with engine::app().random(). Main
// thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/catalogue/card.h"
#include "engine/scene/component.h"
#include "rules/match.h"

namespace quorlin {

class Deck {
 public:
  rules::Pile deck;
  std::string d_Name;

  // Removes and returns a random card; skips entries that name no card. Nullopt when the
  // pile holds no card any more.
  std::optional<Card> drawCard();
  // Removes and returns the last card whose id is `cardID`; when none matches, removes the
  // pile's first entry and returns nullopt.
  std::optional<Card> drawCard(std::int32_t cardID);
  // Removes a random entry (nothing when empty).
  void removeRandomCard();
  void addCard(Card card) { deck.emplace_back(std::move(card)); }
  bool empty() const { return deck.empty(); }
  std::size_t size() const { return deck.size(); }
};

// Builds a pile from a deck string (see the header comment).
Deck loadDeck(std::string_view deckString);

class DeckScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "DeckScript"; }
  Deck deck;

  void loadDeckFromString(std::string_view deckString);
  // The deck string kept in the preference store under `key` ("Deck0", "Deck1").
  void loadDeckFromPref(std::string_view key);
  // The deck string held by the text resource `name`; an empty pile when there is none.
  void loadDeckFromCSV(std::string_view name);
  std::optional<Card> drawCard() { return deck.drawCard(); }
  std::optional<Card> drawCard(std::int32_t cardID) { return deck.drawCard(cardID); }
  void removeRandomCard() { deck.removeRandomCard(); }
};

}  // namespace quorlin
