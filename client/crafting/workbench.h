// The forge page's two workbenches share their working: a horizontal list of cards
// ("List", a scroll view over "List/Viewport/Content") filled from the collection, and a slot
// ("Slot", a WorkbenchSlot) a card is dropped on.
//
// A drag on a list card (WorkbenchDrag) whose horizontal travel exceeds its vertical travel
// scrolls the list; any other drag resets the workbench and a copy of the card follows the
// pointer. Dropped on the slot, the copy places its card (OnCardPlaced); dropped anywhere
// else it leaves the screen and nothing changes. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/catalogue/card.h"
#include "engine/scene/component.h"
#include "engine/ui/node_ref.h"
#include "engine/ui/pointer_handlers.h"

namespace engine::ui {
class ScrollView;
}

namespace quorlin {

class Workbench : public engine::Behaviour {
 public:
  // A card dropped on the slot.
  virtual void OnCardPlaced(Card card) = 0;
  // Back to the empty slot (CancelForge, CancelSacrifice).
  virtual void resetBench() = 0;
  // Rebuilds the list from the collection; cells are kept for the next rebuild.
  void reloadList();
  // The cards the list shows, in order.
  const std::vector<std::int32_t>& listed() const { return listed_; }

 protected:
  virtual std::vector<std::int32_t> listedCards() const = 0;
  // The text under a list card.
  virtual std::string cellLabel(std::int32_t id) const = 0;
  // Shows `card` on the view at `path` (below this node), or hides the view.
  void showCard(const char* path, const Card* card);
  void setShown(const char* path, bool on);
  void setText(const char* path, const std::string& text);
  void onButton(const char* path, std::function<void()> action);

 private:
  std::vector<std::int32_t> listed_;
};

// On every list card: the drag that scrolls the list or carries a copy to the slot.
class WorkbenchDrag : public engine::Behaviour, public engine::ui::DragHandler {
 public:
  std::string typeName() const override { return "WorkbenchDrag"; }
  void onBeginDrag(const engine::ui::PointerEvent& event) override;
  void onDrag(const engine::ui::PointerEvent& event) override;
  void onEndDrag(const engine::ui::PointerEvent& event) override;
  void onDestroy() override;

 private:
  engine::ui::ScrollView* list() const;
  bool scrolling_ = false;
  engine::ui::NodeRef copy_;
};

// The slot of a workbench: a card dragged from the list and dropped here is placed.
class WorkbenchSlot : public engine::Behaviour, public engine::ui::DropTarget {
 public:
  std::string typeName() const override { return "WorkbenchSlot"; }
  void onDrop(const engine::ui::PointerEvent& event) override;
};

}  // namespace quorlin
