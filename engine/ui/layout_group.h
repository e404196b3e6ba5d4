// LayoutGroup: places the active children of its node one after another, in child order, as
// a column (top to bottom), a row (left to right) or a grid (rows of cells, left to right and
// then downwards), and with `fitContent` sizes its node to hold them, so a ScrollView whose
// content carries it scrolls exactly as far as the list reaches (lists of cards, ladder
// rows, achievements). Children waiting for destruction are left out, so a list rebuilt in
// one frame (old rows destroyed, new ones instantiated) is placed as the new rows alone.
//
// Each child's centre goes to the centre of its slot: in a column the slot is as high as
// the child (size times scale) and as wide as the node less the padding; in a row the other
// way round; in a grid every cell is `cellSize`. Children keep their own size. Sizing with
// `fitContent` changes the node's height (column, grid) or width (row) only; the node's
// pivot stays where it is, so content pinned at its top edge grows downwards.
//
// The group arranges in update() every frame and at once with arrange().
//
// Layout type "LayoutGroup": "direction" ("vertical", "horizontal" or "grid"; "vertical"),
// "spacing" ([x, y] between slots; [0, 0]), "padding" (on every side; 0), "cellSize" (grid;
// [100, 100]), "columns" (grid; 0: as many as fit the node's width, at least 1),
// "fitContent" (false). A field of the wrong type or an unknown direction fails the layout.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

enum class LayoutDirection { vertical, horizontal, grid };

class LayoutGroup : public Component {
 public:
  LayoutDirection direction = LayoutDirection::vertical;
  Vec2 spacing;
  float padding = 0;
  Vec2 cellSize{100, 100};
  int columns = 0;
  bool fitContent = false;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "LayoutGroup"; }
  void describe(nlohmann::json& out) const override;

  // Places the children now.
  void arrange();
  // The grid's column count: `columns`, or as many cells as fit the width (at least 1).
  int columnCount() const;

  void update() override { arrange(); }
};

}  // namespace engine::ui
