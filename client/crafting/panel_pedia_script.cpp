/*
 * Lays out the encyclopedia as a grid of reusable cells and pages through the card families. Each
 * time the panel is enabled, layOutSoon waits briefly and layOut builds what is still missing,
 * then opens the first page. ShowPage puts a slice of cardList into the cells, and NextPage and
 * PrevPage move that slice. A tap on a cell arrives through the handler shared by CardScript and
 * opens the details panel.
 */
#include "client/crafting/panel_pedia_script.h"

#include <algorithm>
#include <cmath>

#include "client/catalogue/xml_reader_script.h"
#include "client/crafting/panel_pedia_details.h"
#include "client/match/card_script.h"
#include "client/server/screen_refs.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

constexpr std::string_view kScreen = "PanelPedia";
constexpr const char* kListName = "PanelPediaList";
constexpr double kLayOutDelay = 0.1;

// Ids above 9999 are golden; taking off kFoilOffset gives the normal card's id, so both versions
// of a card compare as equal.
std::int32_t withoutFoil(std::int32_t id) { return id > 9999 ? id - kFoilOffset : id; }

}  // namespace

int PanelPediaScript::CustomComparer::Compare(const Card& x, const Card& y) {
  const std::int32_t a = withoutFoil(x.id), b = withoutFoil(y.id);
  return a < b ? -1 : a > b ? 1 : 0;
}

void PanelPediaScript::Open() {
  if (engine::Node* pedia = engine::scenes().find("PanelPedia")) pedia->setActive(true);
}

void PanelPediaScript::awake() {
  engine::Node& root = node();
  list_ = needNode(root, kListName, kScreen);
  next_ = needComponent<engine::ui::Button>(root, "ButtonNext", kScreen);
  prev_ = needComponent<engine::ui::Button>(root, "ButtonPrev", kScreen);
  page_ = needComponent<engine::ui::Text>(root, "PageLabel", kScreen);
  if (next_) next_->onClick.add([this] { NextPage(); });
  if (prev_) prev_->onClick.add([this] { PrevPage(); });
  if (auto* close = needComponent<engine::ui::Button>(root, "ButtonClosePedia", kScreen))
    close->onClick.add([this] { node().setActive(false); });
  // The handler is told about card taps in general, so takeTap has to pick out those of this list.
  // The token is kept for the removal.
  tapToken_ = CardScript::addTapHandler([this](CardScript& cell) { return takeTap(cell); });
}

// The handler captures this, so it must be removed before the object goes away.
void PanelPediaScript::onDestroy() { CardScript::removeTapHandler(tapToken_); }

void PanelPediaScript::onEnable() { startRoutine(layOutSoon()); }

engine::Routine PanelPediaScript::layOutSoon() {
  // The list's size is read only after this delay, because the grid is computed from it.
  co_await engine::wait(kLayOutDelay);
  layOut();
}

void PanelPediaScript::layOut() {
  if (!list_) return;
  const engine::Vec2 size = list_->size();
  // A list smaller than a cell still shows one.
  const int rows = std::max(1, static_cast<int>(std::floor(size.y / kCellUnits)));
  const int columns = std::max(1, static_cast<int>(std::floor(size.x / kCellUnits)));
  engine::log::info("Resolution: {} x {}", size.x, size.y);
  engine::log::info("Fitted cells: {} x {}", rows, columns);
  cellCount = rows * columns;
  // Cells are created only the first time; later openings reuse them, even if the list's size has
  // changed since.
  if (list_->childCount() == 0) {
    for (int i = 0; i < cellCount; ++i) {
      engine::Node& cell = engine::instantiate("CardPrefab", *list_);
      const int row = i / columns, column = i % columns;
      // The grid is centred on the list's origin. With 4 columns, column 0 lies at 0 - 1.5 = -1.5
      // cells; with 3 rows, row 0 lies at +1 cell, and rows go downwards.
      cell.setLocalPosition(
          {(column - (columns - 1) / 2.f) * kCellUnits, ((rows - 1) / 2.f - row) * kCellUnits});
      cell.rect().scale = {kCellScale, kCellScale};
    }
  }
  // The count is taken from the real children, since a reopened list may hold a different number
  // than the size just measured would give.
  cellCount = static_cast<std::int32_t>(list_->childCount());
  if (cardList.empty()) {
    // Each family takes three consecutive ids, one per level, so a step of 3 collects only the
    // normal level 0 cards, the ids that ShowPediaDetails expects.
    for (std::int32_t id = 0; id < TOTAL_CARDS * 3; id += 3)
      if (auto card = XmlReaderScript::getCardFromID(id)) cardList.push_back(std::move(*card));
    // Cards are ordered by rarity, then by id within one rarity.
    std::stable_sort(cardList.begin(), cardList.end(), [](const Card& x, const Card& y) {
      if (x.rarity != y.rarity) return x.rarity < y.rarity;
      return CustomComparer::Compare(x, y) < 0;
    });
  }
  // The division is rounded up so that a partly filled last page counts: 50 cards in cells of 12
  // would give 4 + 1 = 5 pages.
  pageTotal = TOTAL_CARDS / cellCount + (TOTAL_CARDS % cellCount ? 1 : 0);
  setInteractable(prev_, false);
  setInteractable(next_, pageTotal > 1);
  ShowPage(0);
}

void PanelPediaScript::ShowPage(std::int32_t page) {
  actualPage = page;
  if (!list_) return;
  for (std::size_t i = 0; i < list_->childCount(); ++i) {
    engine::Node* cell = list_->child(i);
    // Pages count from 0. With 12 cells, cell 3 of page 2 shows entry 2 * 12 + 3 = 27.
    const std::size_t entry = static_cast<std::size_t>(page * cellCount) + i;
    const bool filled = entry < cardList.size();
    // Cells past the end of the list are hidden on the last page and shown again when a fuller
    // page needs them.
    cell->setActive(filled);
    if (!filled) continue;
    if (auto* view = cell->getComponent<CardScript>()) {
      view->setCard(cardList[entry]);
      view->setDraggable(false);
    }
  }
  // The label counts from 1, unlike actualPage.
  if (page_) page_->text = std::to_string(page + 1) + "/" + std::to_string(pageTotal);
}

void PanelPediaScript::NextPage() {
  if (actualPage + 1 >= pageTotal) return;
  ShowPage(actualPage + 1);
  // Having moved forward, there is certainly a page to go back to; only the other button depends
  // on the position.
  setInteractable(prev_, true);
  setInteractable(next_, actualPage + 1 < pageTotal);
}

void PanelPediaScript::PrevPage() {
  if (actualPage <= 0) return;
  ShowPage(actualPage - 1);
  setInteractable(next_, true);
  setInteractable(prev_, actualPage > 0);
}

bool PanelPediaScript::takeTap(CardScript& cell) {
  engine::Node* parent = cell.node().parent();
  // Cards shown elsewhere reach this handler too, so only direct children of this panel's own list
  // are accepted.
  if (!parent || parent->name() != kListName || parent != list_) return false;
  // The details panel is looked up from the list's parent, so the two must stay under the same
  // node in the layout.
  engine::Node* details = parent->parent() ? parent->parent()->find("PanelDetails") : nullptr;
  auto* script = details ? details->getComponent<PanelPediaDetails>() : nullptr;
  if (!script) return false;
  script->ShowPediaDetails(cell.card.id);
  return true;
}

void PanelPediaScript::setInteractable(engine::ui::Button* button, bool on) {
  if (button) button->interactable = on;
}

}  // namespace quorlin
