/*
 * Turns a comma-separated deck string, whether passed in, read from the preferences or read from a
 * text resource, into a pile, and hands draws and removals on to the rules core. The loaders all
 * end in loadDeck, which replaces the whole pile.
 */
#include "client/match/deck.h"

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/resources.h"
#include "engine/services/preference_store.h"

namespace quorlin {

Deck loadDeck(std::string_view deckString) {
  Deck pile;
  pile.d_Name = std::string(deckString);
  // Returns before split, so an empty string gives a pile of no entries whatever split makes of
  // it.
  if (deckString.empty()) return pile;
  for (const std::string& piece : engine::text::split(deckString, ',')) {
    auto card = XmlReaderScript::getCardFromID(piece);
    if (!card) engine::log::warn("Deck piece \"{}\" names no card: it will not be drawn", piece);
    pile.deck.push_back(std::move(card));
  }
  return pile;
}

std::optional<Card> Deck::drawCard() {
  std::optional<Card> card = rules::drawCard(deck, engine::app().random().generator());
  if (card) engine::log::debug("Draw card: {}", card->PrintCard());
  return card;
}

std::optional<Card> Deck::drawCard(std::int32_t cardID) { return rules::drawCard(deck, cardID); }

void Deck::removeRandomCard() { rules::removeRandomCard(deck, engine::app().random().generator()); }

void DeckScript::loadDeckFromString(std::string_view deckString) { deck = loadDeck(deckString); }

void DeckScript::loadDeckFromPref(std::string_view key) {
  loadDeckFromString(engine::prefs().getString(key));
}

void DeckScript::loadDeckFromCSV(std::string_view name) {
  auto text = engine::resources().text(name);
  // A missing resource becomes an empty view, which loadDeck turns into an empty pile.
  loadDeckFromString(text ? engine::text::trim(*text) : std::string_view{});
}

}  // namespace quorlin
