/*
 * Changes a foil card's record into the values it plays with. A level 0 or 1 foil takes over the
 * values of the next id's card, while a level 2 foil is raised by rules of its own, with some ids
 * set by hand. Base cards and treasure goblin cards stay as they are. The flag on the record keeps
 * a second call from raising it again.
 */
#include "client/catalogue/foil_values.h"

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/log.h"

namespace quorlin {
namespace {

// The level-2 foils whose raise is written out by id instead of following the rarity rule.
void setFirstSkillStat(Card& card, std::int32_t stat) {
  if (!card.skills.empty()) card.skills.front().stat = stat;
}

// Raises the sides of a level-2 foil by its rarity; true when any side changed.
bool raiseSides(Card& card) {
  bool raised = false;
  for (std::int32_t& side : card.stats) {
    // A side of 10 is already at the maximum, and skipping it keeps every raise within 10. A side
    // of 2 becomes 3 on a common card, 4 on a rare and 6 on any other; a 7 becomes 8 on all of
    // them.
    if (side > 9) continue;
    std::int32_t before = side;
    if (card.rarity == kRarityCommon)
      side += 1;
    else if (card.rarity == kRarityRare)
      side = side <= 3 ? 4 : side + 1;
    else
      side = side < 6 ? 6 : side + 1;
    raised = raised || side != before;
  }
  return raised;
}

void applyLevelTwo(Card& card) {
  bool lifeRaised = false;
  // Comes before the switch, so the ids handled there get the extra life too.
  if (card.life == 3 || card.life == 5 || card.life == 7) {
    ++card.life;
    lifeRaised = true;
  }
  switch (card.id) {
    case 10473:
    case 10476:
    case 10650:
      setFirstSkillStat(card, 9);
      return;
    case 10608:
      setFirstSkillStat(card, 7);
      return;
    case 10527:
      card.stats[0] = card.stats[2] = 1;
      return;
    case 10530:
      card.stats[1] = card.stats[3] = 1;
      return;
    default:
      // raiseSides must stay on the left: with the operands swapped, a card whose life was raised
      // would never have its sides raised.
      if (!raiseSides(card) && !lifeRaised)
        engine::log::info("Card ID:{} not boosted", card.id - kFoilOffset);
  }
}

}  // namespace

void applyFoilEffectiveValues(Card& card) {
  applyFoilEffectiveValues(card,
                           [](std::int32_t id) { return XmlReaderScript::getCardFromID(id); });
}

void applyFoilEffectiveValues(Card& card,
                              const std::function<std::optional<Card>(std::int32_t)>& cardOf) {
  if (card.id < kFoilOffset || XmlReaderScript::isTreasureGoblinCard(card.id) ||
      card.foilValuesApplied)
    return;
  if (card.level == 0 || card.level == 1) {
    std::optional<Card> next = cardOf(card.id + 1);
    if (!next) {
      engine::log::error("Foil card {} has no next level to play as", card.id);
      // Leaves the flag unset, so the record is unchanged and a later call can try again.
      return;
    }
    card.stats = next->stats;
    card.skills = std::move(next->skills);
    card.life = next->life;
    card.armor = next->armor;
    card.pierce = next->pierce;
  } else if (card.level == 2) {
    applyLevelTwo(card);
  }
  card.foilValuesApplied = true;
}

}  // namespace quorlin
