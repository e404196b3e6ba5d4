/*
 * Fills a workbench's card list and carries cards from it to the slot. Each list cell has its own
 * drag, which settles at its start whether it scrolls the list or moves a copy of the card over
 * the canvas. The copy is only a picture: the slot takes the card from the list cell that was
 * dragged, and passes it to the bench both belong to. The bench is found by climbing the node
 * tree, so cells and slot must sit below it.
 */
#include "client/crafting/workbench.h"

#include "client/catalogue/xml_reader_script.h"
#include "client/crafting/craft_actions.h"
#include "client/match/card_drag.h"
#include "client/match/card_script.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

constexpr const char* kCellPrefab = "WorkbenchCell";
constexpr const char* kContent = "List/Viewport/Content";
// Where a copy dropped away from the slot goes before it is removed.
const engine::Vec2 kOutOfView{-5000, -5000};

// The climb starts at the node itself and gives null when neither it nor an ancestor has a
// Workbench.
Workbench* benchOf(engine::Node* n) {
  for (; n; n = n->parent())
    if (auto* bench = n->getComponent<Workbench>()) return bench;
  return nullptr;
}

}  // namespace

// Reuses the existing cells by position and creates one only when they run out. The index counts
// filled cells, not ids, so an id without a catalogue card leaves no gap. With 5 cells and 3
// cards, cells 0 to 2 are refilled and cells 3 and 4 are hidden for later use.
void Workbench::reloadList() {
  // Stored before the content node is looked up, so listed() is current even if the layout has no
  // list; it also keeps ids that get no cell.
  listed_ = listedCards();
  engine::Node* content = node().find(kContent);
  if (!content) return;
  std::size_t i = 0;
  for (std::int32_t id : listed_) {
    auto card = XmlReaderScript::getCardFromID(id);
    if (!card) continue;
    engine::Node* cell =
        i < content->childCount() ? content->child(i) : &engine::instantiate(kCellPrefab, *content);
    ++i;
    cell->setActive(true);
    if (auto* view = cell->getComponent<CardScript>()) view->setCard(*card);
    // The cell's own drag (WorkbenchDrag) serves instead of the hand's.
    if (auto* handDrag = cell->getComponent<CardDrag>()) handDrag->setEnabled(false);
    if (engine::Node* label = cell->find("Quantity"))
      if (auto* text = label->getComponent<engine::ui::Text>()) text->text = cellLabel(id);
  }
  for (; i < content->childCount(); ++i) content->child(i)->setActive(false);
  // Runs last, once it is settled which cells are active.
  if (auto* layout = content->getComponent<engine::ui::LayoutGroup>()) layout->arrange();
}

void Workbench::showCard(const char* path, const Card* card) {
  engine::Node* view = node().find(path);
  if (!view) return;
  view->setActive(card != nullptr);
  if (card) crafting::showStill(view, *card);
}

void Workbench::setShown(const char* path, bool on) {
  if (engine::Node* n = node().find(path)) n->setActive(on);
}

void Workbench::setText(const char* path, const std::string& text) {
  if (engine::Node* n = node().find(path))
    if (auto* t = n->getComponent<engine::ui::Text>()) t->text = text;
}

// A missing button is logged rather than fatal, and its action is then never attached.
void Workbench::onButton(const char* path, std::function<void()> action) {
  engine::Node* n = node().find(path);
  auto* button = n ? n->getComponent<engine::ui::Button>() : nullptr;
  if (button)
    button->onClick.add(std::move(action));
  else
    engine::log::error("{}: the layout has no button \"{}\"", typeName(), path);
}

// --- Dragging from the list --------------------------------------------------------------

engine::ui::ScrollView* WorkbenchDrag::list() const {
  for (engine::Node* n = node().parent(); n; n = n->parent())
    if (auto* view = n->getComponent<engine::ui::ScrollView>()) return view;
  return nullptr;
}

void WorkbenchDrag::onBeginDrag(const engine::ui::PointerEvent& event) {
  const engine::Vec2 travel = event.position - event.pressPosition;
  // Decided once per drag and kept until the next one. A travel of (12, 5) scrolls, while (5, 12)
  // and the tie (8, 8) carry a copy.
  scrolling_ = std::abs(travel.x) > std::abs(travel.y);
  if (scrolling_) {
    if (auto* view = list()) view->onBeginDrag(event);
    return;
  }
  auto* view = node().getComponent<CardScript>();
  Workbench* bench = benchOf(&node());
  engine::Node* canvas = engine::scenes().find("Canvas");
  // Leaving here creates no copy, so the later drag calls find none to move or remove.
  if (!view || !bench || !canvas) return;
  bench->resetBench();
  engine::Node& copy = engine::instantiate("CardPrefab", *canvas);
  crafting::showStill(&copy, view->card);
  copy.setWorldPosition(event.position);
  // Kept as a reference that is looked up again at each use, because the copy lives on the canvas
  // and can go before the drag ends.
  copy_ = engine::ui::NodeRef(copy);
}

void WorkbenchDrag::onDrag(const engine::ui::PointerEvent& event) {
  if (scrolling_) {
    if (auto* view = list()) view->onDrag(event);
  } else if (engine::Node* copy = copy_.get()) {
    copy->setWorldPosition(event.position);
  }
}

void WorkbenchDrag::onEndDrag(const engine::ui::PointerEvent& event) {
  if (scrolling_) {
    if (auto* view = list()) view->onEndDrag(event);
    return;
  }
  // A drop on the slot has placed the card already; the copy goes either way.
  if (engine::Node* copy = copy_.get()) {
    copy->setLocalPosition(kOutOfView);
    copy->scene()->destroy(*copy);
  }
  copy_ = {};
}

// The copy is a child of the canvas, not of this cell, so destroying the cell in mid-drag would
// otherwise leave it on screen.
void WorkbenchDrag::onDestroy() {
  if (engine::Node* copy = copy_.get()) copy->scene()->destroy(*copy);
}

void WorkbenchSlot::onDrop(const engine::ui::PointerEvent& event) {
  if (!event.dragged || !event.dragged->getComponent<WorkbenchDrag>()) return;
  auto* view = event.dragged->getComponent<CardScript>();
  Workbench* bench = benchOf(&node());
  // Both ends must belong to the same bench, so a card from one workbench can't be placed on
  // another's slot.
  if (view && bench && benchOf(event.dragged) == bench) bench->OnCardPlaced(view->card);
}

}  // namespace quorlin
