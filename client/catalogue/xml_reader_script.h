// XmlReaderScript: the process-wide reader of the card catalogue (the text resource
// "CardList"). It loads the document once, turns card ids into fresh Card records, keeps
// the random-draw pools of level-0 cards per rarity, and turns deck strings into records.
//
// Loading: readDB() reads engine::resources().text("CardList") the first time it is called
// (the login scene calls it; every lookup calls it lazily). A load that fails (no resource,
// a broken document) logs the error once, leaves the catalogue empty so that every lookup
// answers null, and is not retried until reset(). readDBFromText/readDBFromFile replace the
// catalogue outright, for tools and tests that have no App.
//
// Draws use engine::app().random(); a foil draw reports "GoldenCardFound" to the analytics
// service when one is provided. Main thread only; reset() is for test fixtures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/catalogue/card.h"
#include "client/catalogue/card_catalogue.h"

namespace quorlin {

class XmlReaderScript {
 public:
  // Treasure-goblin family: never in a random pool; its foils are not raised.
  static constexpr std::int32_t kTreasureGoblinFirst = 543;
  static constexpr std::int32_t kTreasureGoblinLast = 545;

  // Loads "CardList" if nothing is loaded yet (and no earlier load failed). True when a
  // catalogue is loaded afterwards.
  static bool readDB();
  // Replace the catalogue with this document / file. False (and the error logged and kept in
  // loadError()) when it breaks the structure; the catalogue is then empty.
  static bool readDBFromText(std::string_view xml);
  static bool readDBFromFile(const std::filesystem::path& file);
  static bool isLoaded();
  // Why the last load failed; empty after a successful one.
  static const std::string& loadError();
  // The loaded catalogue (after readDB), or nullptr.
  static const CardCatalogue* catalogue();
  // Forgets the document and the pools.
  static void reset();

  // The process-wide state. xmldocument: the loaded catalogue, empty until a load succeeds.
  // listCommon, listRare, listEpic: the level-0 draw pools, empty until the first draw of
  // their rarity, then kept for the life of the process (or until the next load or reset()).
  static inline std::optional<CardCatalogue> xmldocument;
  static inline std::optional<std::vector<std::int32_t>> listCommon;
  static inline std::optional<std::vector<std::int32_t>> listRare;
  static inline std::optional<std::vector<std::int32_t>> listEpic;

  // The card of a decimal id text: a base id, or base + 10000 for its foil copy (same values,
  // that id, isFoil true). Null when no card has that id, or when the text is not a decimal
  // integer. Every call returns a new record.
  static std::optional<Card> getCardFromID(std::string_view id);
  static std::optional<Card> getCardFromID(std::int32_t idint);

  // Base ids of every card of exactly that rarity and level, ascending, without the
  // treasure-goblin ids; stops at the first id with no card.
  static std::vector<std::int32_t> getCardList(std::int32_t rarity, std::int32_t level);
  // 543..545 and 10543..10545.
  static bool isTreasureGoblinCard(std::int32_t id);

  // A random level-0 card of that rarity, foil with chance 1/10 (Common), 1/15 (Rare),
  // 1/20 (Epic). Null only when the catalogue has no such card.
  static std::optional<Card> pickRandomCommon();
  static std::optional<Card> pickRandomRare();
  static std::optional<Card> pickRandomEpic();
  // The same draws without the foil chance.
  static std::optional<Card> pickRandomCommonNG();
  static std::optional<Card> pickRandomRareNG();
  static std::optional<Card> pickRandomEpicNG();

  // One entry per ","-separated piece, null where the piece names no card.
  static std::vector<std::optional<Card>> getDeckFromString(std::string_view deck);

 private:
  static bool install(CardCatalogue::ParseResult parsed, std::string_view source);
  static std::optional<Card> pickRandom(std::int32_t rarity, bool withFoilChance);
  static const std::vector<std::int32_t>& pool(std::int32_t rarity);

  // A load failed: not retried until reset().
  static inline bool loadFailed = false;
  static inline std::string lastLoadError;
};

}  // namespace quorlin
