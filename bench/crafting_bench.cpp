// The crafting screens' fills, in the lobby loaded from its real layouts: the card panel for
// one card (big card, preview, balances, the three areas and their amounts) and one page of
// the encyclopedia (its cells' card views). No request is answered: the figures are the
// screens' own work.
#include <benchmark/benchmark.h>

#include "client/app/scene_registry.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/crafting/panel_card_script.h"
#include "client/crafting/panel_pedia_script.h"
#include "client/server/server_settings.h"
#include "engine/core/app.h"
#include "engine/net/http_client.h"
#include "engine/net/scripted_transport.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/audio.h"
#include "engine/services/external_links.h"
#include "engine/services/local_notifications.h"
#include "engine/services/preference_store.h"

namespace {

const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";

// A lobby with a player who owns three copies of every card of the first families.
struct Lobby {
  Lobby() {
    app.provide(std::make_unique<engine::PreferenceStore>()).setProtectionKeys({"a", "b"});
    app.provide(std::make_unique<quorlin::server::ServerSettings>("http://127.0.0.1/quorlin_php/",
                                                                  "bench-secret"));
    app.provide(
        std::make_unique<engine::HttpClient>(std::make_unique<engine::ScriptedTransport>()));
    app.provide(std::make_unique<engine::ExternalLinks>(engine::ExternalLinks::recordOnly));
    app.provide(std::make_unique<engine::LocalNotifications>());
    app.provide(std::make_unique<engine::Audio>());
    app.provide(std::make_unique<engine::ComponentRegistry>());
    app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
    app.provide(std::make_unique<engine::Resources>(kAssets));
    app.provide(std::make_unique<engine::SceneManager>());
    quorlin::registerComponents(app);
    quorlin::XmlReaderScript::readDB();
    std::string collection;
    for (int i = 0; i < 651; ++i) collection += (i ? "," : "") + std::string(i < 60 ? "3" : "1");
    engine::prefs().setString("Collection", collection);
    engine::prefs().setString("Deck0", "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42");
    engine::prefs().setInt("Gold", 5000);
    engine::prefs().setInt("Dust", 5000);
    engine::prefs().setInt("TutorialGame", 1);
    engine::prefs().setInt("TutorialExpanion", 1);
    engine::scenes().loadNow("Lobby");
  }
  engine::App app{engine::AppOptions{.seed = 1, .assetsDir = kAssets}};
};

void BM_ShowPanelCard(benchmark::State& state) {
  Lobby lobby;
  auto* panel = quorlin::PanelCardScript::find();
  const std::vector<quorlin::Card> cards = {*quorlin::XmlReaderScript::getCardFromID(3),
                                            *quorlin::XmlReaderScript::getCardFromID(10031),
                                            *quorlin::XmlReaderScript::getCardFromID(44)};
  std::size_t i = 0;
  for (auto _ : state) {
    panel->ShowPanelCard(cards[i++ % cards.size()], 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShowPanelCard)->Unit(benchmark::kMicrosecond);

void BM_EncyclopediaPage(benchmark::State& state) {
  Lobby lobby;
  engine::Node* node = engine::scenes().find("PanelPedia");
  node->setActive(true);
  auto* pedia = node->getComponent<quorlin::PanelPediaScript>();
  pedia->layOut();  // cells made and the families ordered once, as when the panel opens
  std::int32_t page = 0;
  for (auto _ : state) {
    pedia->ShowPage(page);
    page = (page + 1) % pedia->pageTotal;
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = pedia->cellCount;
}
BENCHMARK(BM_EncyclopediaPage)->Unit(benchmark::kMicrosecond);

}  // namespace
