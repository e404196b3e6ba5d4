// Text: a label drawn in the node's rect with the node's colour. `fontSize` in canvas
// pixels, `bold`, `alignment` within the rect, `wrap` (break lines at the rect's width;
// otherwise one line that may run past it) and `overflow` (false: lines below the rect are
// cut off). Labels let pointer hits through unless `raycastTarget` is set.
//
// Layout type "Text": "text", "fontSize", "bold", "alignment" ("upperLeft", "upperCenter",
// "upperRight", "middleLeft", "middleCenter", "middleRight", "lowerLeft", "lowerCenter",
// "lowerRight"), "wrap", "overflow", "raycastTarget". The colour is the node's "color".
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

enum class TextAlign {
  upperLeft,
  upperCenter,
  upperRight,
  middleLeft,
  middleCenter,
  middleRight,
  lowerLeft,
  lowerCenter,
  lowerRight,
};

class Text : public Component {
 public:
  std::string text;  // UTF-8
  int fontSize = 36;
  bool bold = false;
  TextAlign alignment = TextAlign::middleCenter;
  bool wrap = true;
  bool overflow = false;
  bool raycastTarget = false;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "Text"; }
  void describe(nlohmann::json& out) const override;
  std::optional<std::string> shownText() const override { return text; }

  Color color() const;
  void setColor(Color c);
};

}  // namespace engine::ui
