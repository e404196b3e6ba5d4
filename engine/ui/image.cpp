/*
 * Turns a layout entry into an image component and reports that component's state as JSON.
 */
#include "engine/ui/image.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/layout_fields.h"

namespace engine::ui {
namespace {
const std::initializer_list<std::pair<std::string_view, FillMethod>> kFillNames = {
    {"horizontal", FillMethod::horizontal},
    {"vertical", FillMethod::vertical},
    {"radial", FillMethod::radial}};
}

std::unique_ptr<Component> Image::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(
      entry, {"sprite", "material", "preserveAspect", "fillAmount", "fillMethod", "raycastTarget"});
  auto image = std::make_unique<Image>();
  image->sprite = stringField(entry, "sprite", "");
  image->material = stringField(entry, "material", "");
  image->preserveAspect = boolField(entry, "preserveAspect", false);
  // Goes through the setter so the range rule holds for layouts too: a fillAmount of 1.5 is stored
  // as 1 and does not fail the layout.
  image->setFillAmount(numberField(entry, "fillAmount", 1));
  image->fillMethod = enumField(entry, "fillMethod", kFillNames, FillMethod::horizontal);
  image->raycastTarget = boolField(entry, "raycastTarget", true);
  return image;
}

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

// The tint has no copy in the component, so both accessors need an image that is already attached
// to a node.
Color Image::color() const { return node().color; }
void Image::setColor(Color c) { node().color = c; }

void Image::describe(nlohmann::json& out) const {
  out["sprite"] = sprite;
  out["color"] = colorJson(node().color);
  // Left out when empty, so an answer without the key means the plain variant.
  if (!material.empty()) out["material"] = material;
  out["fillAmount"] = fillAmount_;
}

}  // namespace engine::ui
