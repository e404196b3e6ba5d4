// Foil effective values: a foil (golden) card plays stronger than the catalogue entry it
// copies. A card view applies them when it shows a foil record; the record remembers it
// (Card::foilValuesApplied), so showing it again never raises it twice.
//
//   level 0 or 1: stats, skills, life, armor and pierce of the card one level up (the
//                 family's next member); id, name, image, level, rarity stay its own.
//   level 2:      life 3, 5 or 7 becomes 4, 6 or 8; then by id: 10473, 10476, 10650 first
//                 skill's stat 9; 10608 first skill's stat 7; 10527 top and bottom 1; 10530
//                 right and left 1; any other raises every side of 9 or less (Epic: below 6
//                 to 6, else +1; Rare: 3 or less to 4, else +1; Common: +1).
// Base cards, treasure-goblin foils and records already raised are left as they are. A
// missing next family member (a broken catalogue) leaves the record unchanged and logs it.
#pragma once

#include <functional>
#include <optional>

#include "client/catalogue/card.h"

namespace quorlin {

// The next family member is looked up in the loaded catalogue (XmlReaderScript).
void applyFoilEffectiveValues(Card& card);
// The same with the next family member from `cardOf` (a catalogue of one's own, as the game
// server keeps).
void applyFoilEffectiveValues(Card& card,
                              const std::function<std::optional<Card>(std::int32_t)>& cardOf);

}  // namespace quorlin
