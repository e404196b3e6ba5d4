/*
 * Connects layout type names with the factories that build the UI components, and gives an App the
 * services they run on. install looks up each service, provides the ones not found, and passes the
 * registry to registerComponents.
 */
#include "engine/ui/ui_components.h"

#include "engine/scene/layout.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/carousel.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tween_component.h"
#include "engine/ui/tweener.h"

namespace engine::ui {

// The strings are the type names written in layouts, so renaming one breaks the layouts that use
// it.
void registerComponents(ComponentRegistry& registry) {
  registry.add("Image", &Image::fromLayout);
  registry.add("Text", &Text::fromLayout);
  registry.add("Button", &Button::fromLayout);
  registry.add("Toggle", &Toggle::fromLayout);
  registry.add("ToggleGroup", &ToggleGroup::fromLayout);
  registry.add("Slider", &Slider::fromLayout);
  registry.add("InputField", &InputField::fromLayout);
  registry.add("ScrollView", &ScrollView::fromLayout);
  registry.add("Carousel", &Carousel::fromLayout);
  registry.add("CanvasGroup", &CanvasGroup::fromLayout);
  registry.add("LayoutGroup", &LayoutGroup::fromLayout);
  registry.add("Animation", &Animation::fromLayout);
  // The layout name differs from the class name here; it matches what TweenComponent::typeName
  // returns.
  registry.add("Tween", &TweenComponent::fromLayout);
}

// Services already present are kept, but the components are registered on every call.
void install(App& app) {
  if (!app.find<Tweener>()) app.provide(std::make_unique<Tweener>(app));
  if (!app.find<EventSystem>()) app.provide(std::make_unique<EventSystem>(app));
  auto* registry = app.find<ComponentRegistry>();
  if (!registry) registry = &app.provide(std::make_unique<ComponentRegistry>());
  registerComponents(*registry);
}

}  // namespace engine::ui
