// Fuzzes the automation interface: each input line is one command handed to
// Automation::handle against a small scene of UI controls (rebuilt for every input). Every
// line must get an answer with "ok", never a crash or an endless wait.
#include <cstdint>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/automation/automation.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/preference_store.h"
#include "engine/ui/ui_components.h"

namespace {

// Runs untrusted text through one long-lived App, one command per line, and traps on a reply that
// is not a JSON object holding "ok". The Fixture builds the App, its services and the Automation
// once and is kept between inputs. Each input reloads the scene and clears the pause, then sends
// its lines in order until the text ends or a command asks to quit. Preferences are seeded only
// when the Fixture is built, not per input.
constexpr const char* kScene = R"({"name": "Menu", "rect": {"size": [800, 600]},
  "components": [{"type": "CanvasGroup"}],
  "children": [
    {"name": "Title", "components": [{"type": "Text", "text": "QUORLIN"}]},
    {"name": "Play", "rect": {"position": [0, 100], "size": [200, 60]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Name", "rect": {"position": [0, 0], "size": [300, 50]},
     "components": [{"type": "Image"}, {"type": "InputField"}]},
    {"name": "Sound", "rect": {"position": [0, -100], "size": [60, 60]},
     "components": [{"type": "Image"}, {"type": "Toggle"}]},
    {"name": "Volume", "rect": {"position": [0, -200], "size": [300, 30]},
     "components": [{"type": "Image"}, {"type": "Slider"}]},
    {"name": "List", "rect": {"position": [0, 200], "size": [300, 100]},
     "components": [{"type": "ScrollView"}],
     "children": [{"name": "Row0", "components": [{"type": "Text", "text": "a"}]},
                  {"name": "Row1", "components": [{"type": "Text", "text": "b"}]}]}
  ]})";

struct Fixture {
  // Declared first because the members below are initialised from it, and so destroyed last, after
  // the automation that was given it.
  engine::App app{engine::AppOptions{.seed = 1}};
  engine::ComponentRegistry& registry = app.provide(std::make_unique<engine::ComponentRegistry>());
  engine::LayoutLibrary& layouts =
      app.provide(std::make_unique<engine::LayoutLibrary>("/nonexistent"));
  engine::SceneManager& scenes = app.provide(std::make_unique<engine::SceneManager>());
  engine::PreferenceStore& store = app.provide(std::make_unique<engine::PreferenceStore>());
  engine::Automation automation{app};
  Fixture() {
    engine::log::setLevel(engine::log::Level::off);
    engine::ui::install(app);
    layouts.addLayout("Menu", nlohmann::json::parse(kScene));
    store.setString("Name", "Ada");
    store.setInt("Gold", 10);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // "quit" cannot be taken back: a fresh App then serves the next input.
  static auto made = std::make_unique<Fixture>();
  if (made->app.quitRequested()) {
    // Destroys the old App before the new one is built; plain assignment would have both alive at
    // once.
    made.reset();
    made = std::make_unique<Fixture>();
  }
  // Taken only after the possible rebuild, since an earlier reference would dangle.
  Fixture& fixture = *made;
  fixture.scenes.loadNow("Menu");
  // The App outlives the input, so a pause left by an earlier one would carry over.
  fixture.app.setPaused(false);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // "a\n\nb" gives the commands "a", "" and "b"; a final newline adds no further empty command.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    nlohmann::json answer = fixture.automation.handle(line);
    if (!answer.is_object() || !answer.contains("ok")) __builtin_trap();
    if (fixture.app.quitRequested()) break;
  }
  return 0;
}
