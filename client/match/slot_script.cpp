/*
 * Lets a dragged hand card settle on an empty board slot, then passes it to the match as a
 * placement.
 */
#include "client/match/slot_script.h"

#include "client/match/card_drag.h"
#include "client/match/card_script.h"
#include "client/match/game_script.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"

namespace quorlin {

CardScript* SlotScript::item() const {
  // A card about to be destroyed no longer occupies the slot.
  for (auto& child : node().children())
    if (auto* card = child->getComponent<CardScript>(); card && !child->pendingDestroy())
      return card;
  return nullptr;
}

std::int32_t SlotScript::number() const {
  auto n = engine::text::parseInt(node().name());
  return n && *n >= 1 && *n <= 9 ? *n : 0;
}

void SlotScript::onDrop(const engine::ui::PointerEvent& event) {
  engine::Node* card = CardDrag::itemBeingDragged();
  // The drop must concern the very card being dragged, not some other dragged node.
  if (!isActiveAndEnabled() || item() || !card || card != event.dragged) return;
  card->setParent(node(), 0);
  card->setLocalPosition({0, 0});
}

void BoardScript::PlayCardDrag(engine::Node& card) {
  auto* view = card.getComponent<CardScript>();
  auto* slot = node().getComponent<SlotScript>();
  GameScript* game = GameScript::instance();
  if (!view || !slot || !game) return;
  // The position is set before the match is told of the placement.
  view->position = slot->number();
  game->LastPlayedCard(*view, view->position);
  node().color = kPlayerColor;
}

}  // namespace quorlin
