/*
 * Tallies the deck on display each time the panel is enabled. It finds the enclosing editor, takes
 * the cards of its filled slots, counts them into the public fields and then copies those fields
 * to the labels, so counting has to come before showing.
 */
#include "client/collection/deck_stats_script.h"

#include <string>

#include "client/collection/deck_edit_script.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace quorlin {

void DeckStatsScript::count(const std::vector<const Card*>& deck) {
  // The fields outlive a showing, so without this reset a second opening would add to the first.
  for (std::int32_t* counter :
       {&topSum, &rightSum, &botSum, &leftSum, &totLifeNull, &countArmor, &totPierce, &countFire,
        &countWater, &countGrow, &countWeak, &countHeal, &countCurse})
    *counter = 0;
  totCards = static_cast<std::int32_t>(deck.size());
  for (const Card* card : deck) {
    topSum += card->stats[0];
    rightSum += card->stats[1];
    botSum += card->stats[2];
    leftSum += card->stats[3];
    totLifeNull += card->life == 0;
    countArmor += card->GetSkillValue(skills::ARMOR) > 0;
    // Pierce adds up the skill values, the other skills count cards: pierce 2 and 3 give 5, two
    // armoured cards give 2.
    totPierce += card->GetSkillValue(skills::PIERCE);
    countFire += card->GetSkillValue(skills::FIRE) > 0;
    countWater += card->GetSkillValue(skills::WATER) > 0;
    countGrow += card->GetSkillValue(skills::GROWTH) > 0;
    countWeak += card->GetSkillValue(skills::WEAKNESS) > 0;
    countHeal += card->GetSkillValue(skills::HEAL) > 0;
    countCurse += card->GetSkillValue(skills::CURSE) > 0;
  }
}

void DeckStatsScript::onEnable() {
  const DeckEditScript* editor = nullptr;
  for (engine::Node* n = node().parent(); n && !editor; n = n->parent())
    editor = n->getComponent<DeckEditScript>();
  // A missing editor is treated as an empty deck, which closes the panel below.
  count(editor ? editor->deckCardsShown() : std::vector<const Card*>{});
  if (totCards == 0) {
    node().setActive(false);
    return;
  }
  show();
}

void DeckStatsScript::show() {
  const std::pair<const char*, std::int32_t> kShown[] = {
      {"Top", topSum},         {"Right", rightSum},    {"Bot", botSum},      {"Left", leftSum},
      {"Hearth", totLifeNull}, {"Shield", countArmor}, {"Sword", totPierce}, {"Fire", countFire},
      {"Water", countWater},   {"Grow", countGrow},    {"Weak", countWeak},  {"Heal", countHeal},
      {"Curse", countCurse}};
  // A node or label absent from the layout is skipped and the rest are still filled.
  for (const auto& [name, value] : kShown)
    if (engine::Node* n = node().findDeep(name))
      if (engine::Node* label = n->find("Value"))
        if (auto* text = label->getComponent<engine::ui::Text>())
          text->text = std::to_string(value);
}

}  // namespace quorlin
