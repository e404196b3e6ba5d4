/*
 * Turns cards into views under the hand's node, lists those views and spreads them in a centred
 * row. The node's children are the hand itself, with no second list to keep in step: addCard
 * appends a child, cards() reads the children back in order, and update() derives every position
 * from their count.
 */
#include "client/match/hand_script.h"

#include "client/match/card_script.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"

namespace quorlin {

namespace {
const engine::Color kEnemyFrontTint = engine::Color::rgb(255, 235, 4);
}

CardScript* HandScript::addCard(Card card) {
  engine::Node& view = engine::instantiate("CardPrefab", node());
  view.rect().scale = {1, 1};
  auto* script = view.getComponent<CardScript>();
  if (!script) return nullptr;
  script->setCard(std::move(card));
  script->DrawEffect();
  if (engine::Node* front = view.find("Front"))
    front->color = isPlayer ? engine::Color{1, 1, 1, 1} : kEnemyFrontTint;
  if (!isPlayer) {
    script->isPlayer = false;
    script->setDraggable(false);
    if (engine::Node* back = view.find("Back")) {
      back->setActive(true);
      back->color.a = 1;
    }
  }
  return script;
}

std::vector<CardScript*> HandScript::cards() const {
  std::vector<CardScript*> out;
  // Views waiting to be destroyed are skipped, so a card on its way out can't be chosen again.
  for (auto& child : node().children())
    if (auto* card = child->getComponent<CardScript>(); card && !child->pendingDestroy())
      out.push_back(card);
  return out;
}

void HandScript::update() {
  const auto& children = node().children();
  // With three cards and a spacing of 230, middle is 1 and the cards sit at -230, 0 and 230.
  const float middle = (static_cast<float>(children.size()) - 1) / 2;
  for (std::size_t i = 0; i < children.size(); ++i)
    children[i]->setLocalPosition({(static_cast<float>(i) - middle) * spacing, 0});
}

}  // namespace quorlin
