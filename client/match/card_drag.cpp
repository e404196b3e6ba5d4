/*
 * Moves a hand card with the pointer and decides at release whether it is played or put back. One
 * static reference, shared by the CardDrag handlers, names the card in motion: onBeginDrag sets
 * it, and onDrag and onEndDrag do nothing on a card it does not name. onEndDrag learns of a drop
 * only from the card's parent, so a slot must have taken the card as its child before the drag
 * ends.
 */
#include "client/match/card_drag.h"

#include "client/match/game_script.h"
#include "client/match/slot_script.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"

namespace quorlin {

namespace {
engine::ui::NodeRef& dragged() {
  static engine::ui::NodeRef item;
  return item;
}
void letHitsThrough(engine::Node& card, bool through) {
  if (auto* group = card.getComponent<engine::ui::CanvasGroup>()) group->blocksRaycasts = !through;
}
}  // namespace

engine::Node* CardDrag::itemBeingDragged() { return dragged().get(); }

void CardDrag::onBeginDrag(const engine::ui::PointerEvent& event) {
  engine::Node& card = node();
  dragged() = engine::ui::NodeRef(card);
  startParent_ = card.parent() ? engine::ui::NodeRef(*card.parent()) : engine::ui::NodeRef();
  startIndex_ = card.siblingIndex();
  startPosition_ = card.localPosition();
  letHitsThrough(card, true);
  // Taken once at the start, so the card keeps its distance from the pointer instead of jumping
  // onto it.
  grabOffset_ = card.worldPosition() - event.position;
  // Lifted under the canvas so the card is drawn above the board while it moves.
  if (engine::Node* canvas = engine::scenes().find("Canvas")) {
    engine::Vec2 world = card.worldPosition();
    card.setParent(*canvas);
    card.setWorldPosition(world);
    liftedTo_ = engine::ui::NodeRef(*canvas);
  } else {
    // Without a canvas the card stays under its first parent, which then counts as not dropped.
    liftedTo_ = startParent_;
  }
}

void CardDrag::onDrag(const engine::ui::PointerEvent& event) {
  if (dragged().is(node())) node().setWorldPosition(event.position + grabOffset_);
}

void CardDrag::onEndDrag(const engine::ui::PointerEvent&) {
  engine::Node& card = node();
  if (!dragged().is(card)) return;
  dragged() = {};
  letHitsThrough(card, false);
  GameScript* game = GameScript::instance();
  engine::Node* parent = card.parent();
  SlotScript* slot = parent ? parent->getComponent<SlotScript>() : nullptr;
  // A parent equal to liftedTo_ means that no slot took the card.
  if (!slot || liftedTo_.is(*parent) || (game && game->isTimerEnded)) {
    returnToHand();
    return;
  }
  setEnabled(false);
  if (auto* board = parent->getComponent<BoardScript>()) board->PlayCardDrag(card);
}

void CardDrag::returnToHand() {
  engine::Node& card = node();
  if (engine::Node* hand = startParent_.get()) {
    card.setParent(*hand, startIndex_);
    card.setLocalPosition(startPosition_);
  }
}

void CardDrag::onDestroy() {
  // Destroying some other card leaves a running drag alone.
  if (dragged().is(node())) dragged() = {};
}

}  // namespace quorlin
