// The interfaces a component implements to receive pointer events from the EventSystem.
// A game behaviour mixes them in:
//
//   class CardDrag : public engine::Behaviour, public engine::ui::DragHandler { ... };
//
// An event goes to the first component, on the hit node or else its nearest ancestor, that
// implements the interface and is enabled on an active node. A drop goes to the drop target
// under the pointer when a drag ends (before the dragged item's onEndDrag). Positions are
// canvas coordinates (origin at the canvas centre, y up).
#pragma once

#include "engine/scene/math.h"

namespace engine {
class Node;
}

namespace engine::ui {

struct PointerEvent {
  Vec2 position;            // where the pointer is now
  Vec2 pressPosition;       // where it went down
  Vec2 delta;               // movement since the previous event
  Node* pressed = nullptr;  // the node the press hit
  Node* dragged = nullptr;  // the node whose drag handler runs (for drops: the dragged item)
};

class ClickHandler {
 public:
  virtual ~ClickHandler() = default;
  // A press and release on the same handler without a drag in between.
  virtual void onPointerClick(const PointerEvent& event) = 0;
};

class PressHandler {
 public:
  virtual ~PressHandler() = default;
  virtual void onPointerDown(const PointerEvent& event) = 0;
  virtual void onPointerUp(const PointerEvent& event) {}
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // Once the pointer has moved past the drag threshold after a press.
  virtual void onBeginDrag(const PointerEvent& event) {}
  virtual void onDrag(const PointerEvent& event) = 0;
  // After the drop (if any); also when the drag is ended by EventSystem::endDrag.
  virtual void onEndDrag(const PointerEvent& event) {}
};

class DropTarget {
 public:
  virtual ~DropTarget() = default;
  // `event.dragged` is the node being dragged.
  virtual void onDrop(const PointerEvent& event) = 0;
};

class SwipeHandler {
 public:
  virtual ~SwipeHandler() = default;
  // A release at least EventSystem::swipeMinDistance from the press; `direction` is
  // (±1, 0) or (0, ±1) along the longer side of the travel.
  virtual void onSwipe(Vec2 direction, const PointerEvent& event) = 0;
};

}  // namespace engine::ui
