// DeckStatsScript: the deck page's statistics panel "PanelStats". Each time it is shown it
// counts the filled strip slots of the DeckEditScript above it: the sums of the four side
// values ("Top", "Right", "Bot", "Left"), cards with unlimited life ("Hearth"), with armour
// ("Shield"), the pierce values added up ("Sword") and the cards with each of "Fire",
// "Water", "Grow", "Weak", "Heal", "Curse". Each of those nodes shows its number in its
// "Value" label. With no card in the strip the panel hides itself. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "client/catalogue/card.h"
#include "engine/scene/component.h"

namespace quorlin {

class DeckStatsScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "DeckStatsScript"; }

  std::int32_t totCards = 0;
  std::int32_t topSum = 0, rightSum = 0, botSum = 0, leftSum = 0;
  std::int32_t totLifeNull = 0, countArmor = 0, totPierce = 0;
  std::int32_t countFire = 0, countWater = 0, countGrow = 0, countWeak = 0, countHeal = 0,
               countCurse = 0;

  // Counts `deck` (the counters start again from 0).
  void count(const std::vector<const Card*>& deck);
  void onEnable() override;

 private:
  void show();
};

}  // namespace quorlin
