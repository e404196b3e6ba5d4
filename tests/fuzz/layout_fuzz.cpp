// Fuzzes the layout reader: any JSON text becomes the layout "Fuzz" (with the UI components
// registered and a small prefab "Item" to place), which is built and loaded as the active
// scene, then run for a few frames. A broken layout must fail with a LayoutError, nothing
// else.
#include <cstdint>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_components.h"

namespace {

struct Fixture {
  engine::App app{engine::AppOptions{.seed = 1}};
  engine::ComponentRegistry& registry = app.provide(std::make_unique<engine::ComponentRegistry>());
  engine::LayoutLibrary& layouts =
      app.provide(std::make_unique<engine::LayoutLibrary>("/nonexistent"));
  engine::SceneManager& scenes = app.provide(std::make_unique<engine::SceneManager>());
  Fixture() {
    engine::log::setLevel(engine::log::Level::off);
    engine::ui::install(app);
    layouts.addLayout("Item", nlohmann::json::parse(R"({"name": "Item",
      "rect": {"size": [100, 40]},
      "components": [{"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "Text", "text": "x"}]}]})"));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json layout = nlohmann::json::parse(text, nullptr, false);
  if (layout.is_discarded()) return 0;
  fixture.layouts.addLayout("Fuzz", layout);
  try {
    (void)fixture.layouts.build("Fuzz");
    fixture.scenes.loadNow("Fuzz");
  } catch (const engine::LayoutError&) {
    return 0;
  }
  for (int i = 0; i < 3; ++i) fixture.app.runFrame();
  return 0;
}
