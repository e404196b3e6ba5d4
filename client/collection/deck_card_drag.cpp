/*
 * Turns drags and swipes on the deck page into calls on the DeckEditScript found among the node's
 * ancestors. A drag stays pending while its travel is short, then gets one verdict in judge(),
 * which edits the deck, turns the page or starts scrolling the strip. Later drag events are passed
 * on only in the scrolling case.
 */
#include "client/collection/deck_card_drag.h"

#include <cmath>

#include "client/collection/deck_edit_script.h"
#include "client/match/card_script.h"
#include "engine/scene/node.h"
#include "engine/ui/scroll_view.h"

namespace quorlin {

DeckEditScript* DeckCardDrag::editor() const {
  for (engine::Node* n = node().parent(); n; n = n->parent())
    if (auto* editor = n->getComponent<DeckEditScript>()) return editor;
  return nullptr;
}

namespace {

float length(engine::Vec2 v) { return std::hypot(v.x, v.y); }

}  // namespace

void DeckCardDrag::onBeginDrag(const engine::ui::PointerEvent& event) {
  scrolling_ = false;
  pending_ = true;
  if (length(event.position - event.pressPosition) >= kRemoveTravel) judge(event);
}

void DeckCardDrag::judge(const engine::ui::PointerEvent& event) {
  // Cleared before the early return, so a drag is judged once even when no editor is found.
  pending_ = false;
  DeckEditScript* deckEditor = editor();
  auto* card = node().getComponent<CardScript>();
  if (!deckEditor || !card) return;
  const engine::Vec2 travel = event.position - event.pressPosition;
  const float across = std::abs(travel.x), upDown = std::abs(travel.y);
  if (deckEditor->isStripCard(*card)) {
    // The length test matters for a verdict at release: a pull of 12 px straight up becomes a
    // scroll, which onEndDrag closes at once.
    if (upDown >= kRemoveTravel && upDown >= across) {
      deckEditor->AddOrRemove(*card);
    } else if (engine::ui::ScrollView* strip = deckEditor->strip()) {
      scrolling_ = true;
      strip->onBeginDrag(event);
    }
  } else if (deckEditor->isGridCard(*card)) {
    if (upDown >= across)
      deckEditor->AddOrRemove(*card);
    else  // pointer moved left (the pages move on) or right (back)
      deckEditor->OnCollectionMoved({travel.x > 0 ? -1.0f : 1.0f, 0});
  }
}

void DeckCardDrag::onDrag(const engine::ui::PointerEvent& event) {
  if (pending_ && length(event.position - event.pressPosition) >= kRemoveTravel) judge(event);
  if (!scrolling_) return;
  if (DeckEditScript* deckEditor = editor())
    if (engine::ui::ScrollView* strip = deckEditor->strip()) strip->onDrag(event);
}

void DeckCardDrag::onEndDrag(const engine::ui::PointerEvent& event) {
  // Has to precede the scrolling test, since the verdict may start a scroll that then needs its
  // end event.
  if (pending_) judge(event);
  if (!scrolling_) return;
  scrolling_ = false;
  if (DeckEditScript* deckEditor = editor())
    if (engine::ui::ScrollView* strip = deckEditor->strip()) strip->onEndDrag(event);
}

void DeckGridSwipe::onSwipe(engine::Vec2 direction, const engine::ui::PointerEvent& event) {
  if (direction.x == 0) return;
  // A press on a card with an enabled drag was already handled there; going on would turn the page
  // twice.
  for (engine::Node* n = event.pressed; n && n != &node(); n = n->parent())
    if (auto* drag = n->getComponent<DeckCardDrag>(); drag && drag->enabled()) return;
  for (engine::Node* n = node().parent(); n; n = n->parent())
    if (auto* editor = n->getComponent<DeckEditScript>()) {
      editor->OnCollectionMoved({-direction.x, 0});
      return;
    }
}

}  // namespace quorlin
