// HandScript: one side's hand ("Hand_Player", "Hand_Enemy"). Cards are card views made from
// the prefab "CardPrefab", kept as children in order and laid out side by side. The CPU's
// cards are shown from the back. Main thread only.
#pragma once

#include "client/catalogue/card.h"
#include "engine/scene/component.h"

namespace quorlin {

class CardScript;

class HandScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "HandScript"; }

  bool isPlayer = true;
  float spacing = 230;  // canvas pixels between card centres

  // Adds a view of `card` last in the hand and plays its draw animation; nullptr when the
  // prefab is missing.
  CardScript* addCard(Card card);
  // Card views in hand order.
  std::vector<CardScript*> cards() const;

  void update() override;
};

}  // namespace quorlin
