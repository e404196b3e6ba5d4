// The deck page's grid rebuild (DeckEditScript::LoadCollectionWithFilters): both collection
// strings split, every owned card tested against the filters, the list ordered and one page
// of nine card views drawn with quantities and deck marks. The player owns every card and
// every golden copy: 651 + 651 = 1,302 entries. The page is the real layout (DeckS), woken
// in a virtual-time App.
#include <benchmark/benchmark.h>

#include <string>

#include "client/app/scene_registry.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/collection/deck_edit_script.h"
#include "engine/core/app.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/preference_store.h"

namespace {

const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";

struct DeckPage {
  DeckPage() {
    app.provide(std::make_unique<engine::PreferenceStore>());
    app.provide(std::make_unique<engine::ComponentRegistry>());
    app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
    app.provide(std::make_unique<engine::Resources>(kAssets));
    app.provide(std::make_unique<engine::SceneManager>());
    quorlin::registerComponents(app);
    quorlin::XmlReaderScript::readDB();
    const int cards = static_cast<int>(quorlin::XmlReaderScript::catalogue()->size());
    std::string all;
    for (int i = 0; i < cards; ++i) all += (i ? ",2" : "2");
    engine::prefs().setString("Collection", all);
    engine::prefs().setString("CollectionFoil", all);
    engine::prefs().setString("Deck0", "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42");
    engine::prefs().setInt("TutorialDeck", 1);
    engine::scenes().loadNow("DeckS");
    engine::scenes().active()->root().setActive(true);
    app.runFrame();
    editor = engine::scenes().find("DeckS")->getComponent<quorlin::DeckEditScript>();
  }
  engine::App app{engine::AppOptions{.seed = 1, .assetsDir = kAssets}};
  quorlin::DeckEditScript* editor = nullptr;
};

void BM_LoadCollectionWithFilters(benchmark::State& state) {
  DeckPage page;
  // Argument: 0 no filter, 1 the ability toggles FIRE and WATER with golden cards only.
  if (state.range(0) == 1) {
    page.editor->AddFilter(true, 6);
    page.editor->AddFilter(true, 11);
    page.editor->AddFilter(true, 14);
  }
  for (auto _ : state) {
    page.editor->LoadCollectionWithFilters();
    benchmark::DoNotOptimize(page.editor->numFound);
  }
  state.counters["entries"] = page.editor->numFound;
}
BENCHMARK(BM_LoadCollectionWithFilters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
