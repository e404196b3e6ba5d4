// The board's slots. Each slot "1".."9" of "GamingBoard" carries a drop target (SlotScript)
// and a play entry (BoardScript); its node colour is the owner colour of the card on it
// (white when empty).
//
// SlotScript accepts a dropped hand card only while it is enabled, empty and a card is being
// dragged; the card becomes its first child. Anything else is refused: the card goes back to
// its hand when the drag ends. BoardScript.PlayCardDrag plays a card the slot took.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

namespace quorlin {

class CardScript;

class SlotScript : public engine::Behaviour, public engine::ui::DropTarget {
 public:
  std::string typeName() const override { return "SlotScript"; }
  // The card view on the slot, or nullptr.
  CardScript* item() const;
  // The slot number (its name), 0 when the name is not 1..9.
  std::int32_t number() const;
  void onDrop(const engine::ui::PointerEvent& event) override;
};

class BoardScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "BoardScript"; }
  // The card's position becomes the slot's number; the match plays it (LastPlayedCard) and
  // the slot turns to the player's colour.
  void PlayCardDrag(engine::Node& card);
};

}  // namespace quorlin
