/*
 * Loads a label's settings from a layout and reports them back. The colour is not kept here but on
 * the node, so a change made through either is seen by both.
 */
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

#include "engine/scene/node.h"
#include "engine/ui/layout_fields.h"

namespace engine::ui {
namespace {
// Used in both directions, to parse "alignment" and to name it in describe(), so a new TextAlign
// value needs a row here.
const std::initializer_list<std::pair<std::string_view, TextAlign>> kAlignNames = {
    {"upperLeft", TextAlign::upperLeft},       {"upperCenter", TextAlign::upperCenter},
    {"upperRight", TextAlign::upperRight},     {"middleLeft", TextAlign::middleLeft},
    {"middleCenter", TextAlign::middleCenter}, {"middleRight", TextAlign::middleRight},
    {"lowerLeft", TextAlign::lowerLeft},       {"lowerCenter", TextAlign::lowerCenter},
    {"lowerRight", TextAlign::lowerRight}};
}

std::unique_ptr<Component> Text::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry,
                   {"text", "fontSize", "bold", "alignment", "wrap", "overflow", "raycastTarget"});
  auto t = std::make_unique<Text>();
  t->text = stringField(entry, "text", "");
  t->fontSize = intField(entry, "fontSize", 36);
  // Checked only while loading; code that assigns fontSize directly has to keep it above 0 itself.
  if (t->fontSize <= 0) entry.fail("fontSize must be above 0");
  t->bold = boolField(entry, "bold", false);
  t->alignment = enumField(entry, "alignment", kAlignNames, TextAlign::middleCenter);
  t->wrap = boolField(entry, "wrap", true);
  t->overflow = boolField(entry, "overflow", false);
  t->raycastTarget = boolField(entry, "raycastTarget", false);
  return t;
}

Color Text::color() const { return node().color; }
void Text::setColor(Color c) { node().color = c; }

void Text::describe(nlohmann::json& out) const {
  // Text::shownText() always holds a value; a subclass returning an empty optional would break
  // this dereference.
  out["text"] = *shownText();
  out["color"] = colorJson(node().color);
  out["fontSize"] = fontSize;
  out["bold"] = bold;
  out["alignment"] = enumName(kAlignNames, alignment);
}

}  // namespace engine::ui
