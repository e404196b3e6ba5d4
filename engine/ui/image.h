// Image: draws a sprite (by name, painted by the sprite painter) over the node's rect,
// tinted by the node's colour (whose alpha is the image's opacity, times the canvas groups'
// alpha). `material` names a drawing variant for the renderer ("" for the plain one).
// `preserveAspect` fits the sprite inside the rect without stretching. `fillAmount` (0..1)
// draws only part of the sprite along `fillMethod` (score and progress bars). Images catch
// pointer hits unless `raycastTarget` is false.
//
// Layout type "Image": "sprite", "material", "preserveAspect", "fillAmount", "fillMethod"
// ("horizontal", "vertical", "radial"), "raycastTarget". The tint is the node's "color".
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

enum class FillMethod { horizontal, vertical, radial };

class Image : public Component {
 public:
  std::string sprite;
  std::string material;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::horizontal;
  bool raycastTarget = true;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "Image"; }
  void describe(nlohmann::json& out) const override;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);  // clamped to 0..1
  // The tint: the node's colour.
  Color color() const;
  void setColor(Color c);

 private:
  float fillAmount_ = 1;
};

}  // namespace engine::ui
