/*
 * Places a node's active children in a column, a row or a grid by writing their rect positions.
 * arrange() works in two passes: it first measures the content and, with fitContent, resizes the
 * node, then walks the children in order and places each from the node's edges. Positions are
 * relative to the node's centre with y up, so columns and grid rows run downwards from the top.
 * Children keep their own size, even in a grid, where cellSize sets just the spacing of the slots.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/ui/layout_fields.h"

namespace engine::ui {
namespace {

const std::initializer_list<std::pair<std::string_view, LayoutDirection>> kDirections = {
    {"vertical", LayoutDirection::vertical},
    {"horizontal", LayoutDirection::horizontal},
    {"grid", LayoutDirection::grid},
};

// The absolute value keeps a mirrored child's extent positive: width 200 at scale -0.5 takes up
// 100. Rotation is not counted.
Vec2 scaledSize(const Node& n) {
  Vec2 s = n.size();
  return {s.x * std::abs(n.rect().scale.x), s.y * std::abs(n.rect().scale.y)};
}

// Puts the centre of `child` at `centre` (relative to its parent's centre).
void placeCentre(Node& child, Vec2 centre) {
  Vec2 s = scaledSize(child);
  Vec2 pivot = child.rect().pivot;
  // A rect's position is where its pivot sits, so the centre is shifted by the pivot's offset:
  // width 100, pivot 0 and centre 30 give -20.
  child.rect().position = {centre.x + (pivot.x - 0.5f) * s.x, centre.y + (pivot.y - 0.5f) * s.y};
}

}  // namespace

std::unique_ptr<Component> LayoutGroup::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry, {"direction", "spacing", "padding", "cellSize", "columns", "fitContent"});
  auto group = std::make_unique<LayoutGroup>();
  group->direction = enumField(entry, "direction", kDirections, LayoutDirection::vertical);
  group->spacing = vec2Field(entry, "spacing", {0, 0});
  group->padding = numberField(entry, "padding", 0);
  group->cellSize = vec2Field(entry, "cellSize", {100, 100});
  group->columns = intField(entry, "columns", 0);
  group->fitContent = boolField(entry, "fitContent", false);
  if (group->columns < 0) entry.fail("columns must not be negative");
  if (group->cellSize.x <= 0 || group->cellSize.y <= 0) entry.fail("cellSize must be positive");
  return group;
}

void LayoutGroup::describe(nlohmann::json& out) const {
  out["direction"] = enumName(kDirections, direction);
  if (direction == LayoutDirection::grid) out["columns"] = columnCount();
}

int LayoutGroup::columnCount() const {
  if (columns > 0) return columns;
  // One spacing is added because n columns have only n - 1 gaps. With width 320, padding 10,
  // spacing 10 and cells of 100, room is 310 and step 110, so 2 columns fit.
  float room = node().size().x - 2 * padding + spacing.x;
  float step = cellSize.x + spacing.x;
  int fit = step > 0 ? static_cast<int>(std::floor(room / step)) : 1;
  // At least one column, even in a node narrower than a cell, since arrange() divides by this
  // count.
  return std::max(1, fit);
}

void LayoutGroup::arrange() {
  std::vector<Node*> items;
  for (const auto& child : node().children())
    if (child->activeSelf() && !child->pendingDestroy()) items.push_back(child.get());
  const auto n = static_cast<int>(items.size());

  // The content's extent along the growing axis, first: positions count from the edges of
  // the (possibly resized) node.
  float extent = 2 * padding;
  int cols = 1;
  if (direction == LayoutDirection::grid) {
    cols = columnCount();
    // Rounds up so a part-filled last row counts: 7 items in 3 columns make 3 rows.
    int rows = (n + cols - 1) / cols;
    if (rows > 0) extent += rows * cellSize.y + (rows - 1) * spacing.y;
  } else {
    const bool vertical = direction == LayoutDirection::vertical;
    for (Node* item : items) {
      Vec2 s = scaledSize(*item);
      extent += vertical ? s.y : s.x;
    }
    if (n > 0) extent += (n - 1) * (vertical ? spacing.y : spacing.x);
  }
  // A grid grows in height like a column. Its column count depends on the width alone, so this
  // resize cannot make cols stale.
  if (fitContent) {
    if (direction == LayoutDirection::horizontal) {
      node().rect().size.x = extent;
    } else {
      node().rect().size.y = extent;
    }
  }

  // Must be read after the resize above, or the edges would belong to the old size.
  const Vec2 size = node().size();
  const float left = -size.x / 2 + padding, top = size.y / 2 - padding;
  float cursor = 0;
  for (int i = 0; i < n; ++i) {
    Node& item = *items[i];
    switch (direction) {
      case LayoutDirection::vertical: {
        float h = scaledSize(item).y;
        // With height 300 and padding 10, top is 140; a first child 40 high is centred at 120, and
        // with spacing 5 the next starts 45 below top.
        placeCentre(item, {0, top - cursor - h / 2});
        cursor += h + spacing.y;
        break;
      }
      case LayoutDirection::horizontal: {
        float w = scaledSize(item).x;
        placeCentre(item, {left + cursor + w / 2, 0});
        cursor += w + spacing.x;
        break;
      }
      case LayoutDirection::grid: {
        // Fills row by row: with 3 columns, item 4 lands in column 1 of row 1, both counted from
        // 0.
        int col = i % cols, row = i / cols;
        placeCentre(item, {left + col * (cellSize.x + spacing.x) + cellSize.x / 2,
                           top - row * (cellSize.y + spacing.y) - cellSize.y / 2});
        break;
      }
    }
  }
}

}  // namespace engine::ui
