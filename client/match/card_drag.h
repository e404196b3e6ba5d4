// CardDrag: the drag handler of a hand card. Beginning a drag records the card as the item
// being dropped, remembers its hand and place, lifts it above the screen (under "Canvas")
// and lets pointer hits pass through it so the drop reaches the slot below; the card then
// follows the pointer. A slot that accepts the drop (SlotScript) takes the card as its
// child. When the drag ends the card goes back to its hand and place unless a slot took it
// and the turn timer has not expired; otherwise the slot's BoardScript plays it and the
// handler switches itself off.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/ui/node_ref.h"
#include "engine/ui/pointer_handlers.h"

namespace quorlin {

class CardDrag : public engine::Behaviour, public engine::ui::DragHandler {
 public:
  std::string typeName() const override { return "CardDrag"; }

  // The card being dragged, or nullptr.
  static engine::Node* itemBeingDragged();

  void onBeginDrag(const engine::ui::PointerEvent& event) override;
  void onDrag(const engine::ui::PointerEvent& event) override;
  void onEndDrag(const engine::ui::PointerEvent& event) override;
  void onDestroy() override;

 private:
  void returnToHand();
  engine::ui::NodeRef startParent_;
  int startIndex_ = 0;
  engine::Vec2 startPosition_;
  engine::ui::NodeRef liftedTo_;
  engine::Vec2 grabOffset_;
};

}  // namespace quorlin
