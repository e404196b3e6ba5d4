// DeckCardDrag: the drag gesture of a card on the deck page, judged once from the travel
// between the press and the pointer, as soon as it reaches 15 px (or at the release, when the
// pointer never went that far; the event system starts a drag at 10 px, too early to tell a
// 15 px travel from a shorter one). On a strip card, a vertical travel of at
// least 15 px that is not smaller than the horizontal one takes the card out of the deck, and
// any other drag scrolls the strip (the drag goes on in the strip's scroll view). On a grid
// card, a vertical travel not smaller than the horizontal one adds the card to the deck;
// otherwise the page turns: pointer moved right, the previous page; left, the next one.
// Main thread only.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

namespace quorlin {

class DeckEditScript;

class DeckCardDrag : public engine::Behaviour, public engine::ui::DragHandler {
 public:
  static constexpr float kRemoveTravel = 15;  // screen pixels

  std::string typeName() const override { return "DeckCardDrag"; }

  void onBeginDrag(const engine::ui::PointerEvent& event) override;
  void onDrag(const engine::ui::PointerEvent& event) override;
  void onEndDrag(const engine::ui::PointerEvent& event) override;

 private:
  DeckEditScript* editor() const;
  void judge(const engine::ui::PointerEvent& event);
  bool pending_ = false;
  bool scrolling_ = false;
};

// DeckGridSwipe: on the grid "Grid", a sideways swipe that no card's drag took (it began on a
// marked card, which cannot be dragged, or between the cards) turns the page the same way.
class DeckGridSwipe : public engine::Behaviour, public engine::ui::SwipeHandler {
 public:
  std::string typeName() const override { return "DeckGridSwipe"; }
  void onSwipe(engine::Vec2 direction, const engine::ui::PointerEvent& event) override;
};

}  // namespace quorlin
