// Registration of the UI components with the layout reader, and installation of the UI
// services (tweener, event system) in an App.
#pragma once

namespace engine {
class App;
class ComponentRegistry;
}  // namespace engine

namespace engine::ui {

// Registers "Image", "Text", "Button", "Toggle", "ToggleGroup", "Slider", "InputField",
// "ScrollView", "CanvasGroup", "Animation" and "Tween" with their layout factories.
void registerComponents(ComponentRegistry& registry);

// Provides the Tweener and the EventSystem to `app` unless it has them, and registers the
// components with the app's ComponentRegistry (providing one when there is none).
void install(App& app);

}  // namespace engine::ui
