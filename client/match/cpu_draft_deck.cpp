/*
 * Draws a random deck of distinct cards, rarity by rarity, and returns their ids as one
 * comma-separated text.
 */
#include "client/match/cpu_draft_deck.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace quorlin::Utils {

std::string CreateCPUDraftDeck() {
  struct Draw {
    std::optional<Card> (*pick)();
    std::int32_t rarity;
    int count;
  };
  const Draw draws[] = {{&XmlReaderScript::pickRandomEpicNG, kRarityEpic, 3},
                        {&XmlReaderScript::pickRandomRareNG, kRarityRare, 5},
                        {&XmlReaderScript::pickRandomCommonNG, kRarityCommon, 7}};
  std::vector<std::string> ids;
  for (const Draw& draw : draws) {
    // Caps the draws: with 2 cards in the list and a count of 3, the loop ends at 2 instead of
    // redrawing duplicates for ever.
    const auto distinct = XmlReaderScript::getCardList(draw.rarity, 0).size();
    int drawn = 0;
    while (drawn < draw.count && static_cast<std::size_t>(drawn) < distinct) {
      auto card = draw.pick();
      if (!card) break;
      std::string id = engine::text::toText(card->id);
      // A duplicate is drawn again without counting.
      if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
      ids.push_back(std::move(id));
      ++drawn;
    }
    if (drawn < draw.count)
      engine::log::error("CreateCPUDraftDeck: only {} of {} cards of rarity {}", drawn, draw.count,
                         draw.rarity);
  }
  // A full deck has 3 + 5 + 7 = 15 ids, epics first; a short rarity is logged and leaves fewer.
  return engine::text::join(ids, ",");
}

}  // namespace quorlin::Utils
