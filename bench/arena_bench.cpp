// The arena page's hot read: "tournament.php" of a tournament with 10,000 participants
// (about 850 KB), answered by the game server's handler in-process (target: under 30 ms),
// and the client's side: the page reading that answer and filling its rows, own row and
// button, from the answer's arrival to the frame that shows it (target: under 40 ms).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "client/app/scene_registry.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/competitive/arena_script.h"
#include "client/lobby/lobby_script.h"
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
#include "services/game-server/admin.h"
#include "services/game-server/server_setup.h"

namespace {

using namespace gameserver;

constexpr int kParticipants = 10000;

struct ArenaFixture {
  ArenaFixture() {
    // The process number in the name keeps two runs at the same time out of each other's data; the
    // remove_all that follows clears what an earlier process with the same number may have left.
    dir = std::filesystem::temp_directory_path() /
          ("quorlin-arena-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    config.secret = "Q7uH2yVx0WxV9wQo7RoE";
    config.dataDir = dir.string();
    config.cardList = std::string(QUORLIN_SOURCE_DIR) + "/assets/CardList.xml";
    config.contentDir = std::string(QUORLIN_SOURCE_DIR) + "/config/content";
    config.arenaBots = 0;
    std::string error;
    server = makeServer(config, &error);
    if (!server) throw std::runtime_error(error);
    // The entries below store this tournament's id, so the fixture stops here if there is none.
    auto id = server->startTournament(0);
    if (!id) throw std::runtime_error("no tournament");
    server->storage().write([&](StorageSession& s) {
      for (int n = 1; n <= kParticipants; ++n) {
        // Adding 10000 and cutting the first digit pads the number to four digits: n = 1 gives
        // "10001" and so "0001", and n = 10000 gives "20000" and so "0000". The names stay
        // distinct up to 10,000 participants; n = 10001 would give "0001" again, so raising
        // kParticipants needs a wider number here.
        Profile p = server->newProfile("benchdevice" + std::to_string(10000 + n).substr(1),
                                       "ArenaPlayer" + std::to_string(n));
        // The profile goes in before its entry because the entry is stored under the account
        // number that this insert returns.
        std::int32_t account = s.insertProfile(p);
        // The fourth value spreads the entries over 1000 to 3999 in a scattered but repeatable
        // order: n = 1 gives 1000 + 1919 = 2919, n = 2 gives 1000 + 838 = 1838. 7919 and 3000
        // share no factor, so the values repeat only after 3,000 participants; n and n + 3000 tie,
        // and the ranking has to order equal values too.
        s.putEntry(TournamentEntry{*id, account, "", 1000 + (n * 7919) % 3000,
                                   "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42", n % 2, n});
      }
      return true;
    });
  }
  ~ArenaFixture() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  ServerConfig config;
  std::unique_ptr<GameServer> server;
};

// Built on the first call and then shared by the benchmarks of this file, so the 10,000 inserts
// are paid once. Callers fetch it ahead of their timed loop, which keeps the building out of the
// figures.
ArenaFixture& arena() {
  static ArenaFixture f;
  return f;
}

void BM_TournamentRecord10k(benchmark::State& state) {
  auto& f = arena();
  Request request{"GET", "/quorlin_php/tournament.php", ""};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto answer = f.server->handle(request);
    bytes = answer.body.size();
    benchmark::DoNotOptimize(answer);
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TournamentRecord10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The storage read inside it: the ranking of 10,000 entries with their names.
void BM_TournamentStandings10k(benchmark::State& state) {
  auto& f = arena();
  std::int32_t id = 0;
  // The result is dereferenced unchecked: this relies on the fixture having started a tournament,
  // or thrown.
  f.server->storage().read([&](StorageSession& s) { id = s.latestTournament()->id; });
  for (auto _ : state)
    f.server->storage().read([&](StorageSession& s) { benchmark::DoNotOptimize(s.standings(id)); });
}
BENCHMARK(BM_TournamentStandings10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";
const std::string kBase = "http://game.test/quorlin_php/";

void BM_ArenaPageFill10k(benchmark::State& state) {
  // The server answers once, ahead of the timing; from here on the scripted transport hands out
  // this text, so the loop holds the client's work alone.
  const std::string answer =
      arena().server->handle(Request{"GET", "/quorlin_php/tournament.php", ""}).body;
  engine::App app{engine::AppOptions{.seed = 1, .assetsDir = kAssets}};
  app.provide(std::make_unique<engine::PreferenceStore>()).setProtectionKeys({"a", "b"});
  app.provide(std::make_unique<quorlin::server::ServerSettings>(kBase, "Q7uH2yVx0WxV9wQo7RoE"));
  auto transport = std::make_unique<engine::ScriptedTransport>();
  // The address has to match the base given to ServerSettings above, as the answer is registered
  // under the full URL.
  transport->on(kBase + "tournament.php", answer);
  app.provide(std::make_unique<engine::HttpClient>(std::move(transport)));
  app.provide(std::make_unique<engine::ExternalLinks>(engine::ExternalLinks::recordOnly));
  app.provide(std::make_unique<engine::LocalNotifications>());
  app.provide(std::make_unique<engine::Audio>());
  app.provide(std::make_unique<engine::ComponentRegistry>());
  app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
  app.provide(std::make_unique<engine::Resources>(kAssets));
  app.provide(std::make_unique<engine::SceneManager>());
  quorlin::registerComponents(app);
  quorlin::XmlReaderScript::readDB();
  // A participant in the middle of the ranking; the lobby's own refresh stays out.
  engine::prefs().setIntProtected("Id", 5000);
  // Registered before loadNow, so that the hook is in place when the lobby's tree is built.
  engine::scenes().setSetup("Lobby", [](engine::Node& tree) {
    engine::Node* page = tree.find("Menu/LobbyScene");
    page->removeComponent(*page->getComponent<quorlin::LobbyScript>());
  });
  engine::scenes().loadNow("Lobby");
  engine::Node* page = engine::scenes().find("Canvas/Menu/ArenaS");
  page->setActive(true);
  auto* script = page->getComponent<quorlin::ArenaScript>();
  engine::Node* loading = page->find("PanelLoadingArena");
  // Runs frames until the loading panel is switched off, at most 100 of them. If the panel is
  // already off when this is called, no frame runs at all, so the call belongs right after
  // whatever starts a load. SkipWithError only marks the run as failed; it does not leave the
  // benchmark function.
  auto waitShown = [&] {
    for (int frame = 0; frame < 100 && loading->activeSelf(); ++frame) app.runFrame();
    if (loading->activeSelf()) state.SkipWithError("the page never showed the answer");
  };
  // The fill that follows the page's activation ends here, outside the timing, so the loop
  // measures refreshes of a page that has already been shown.
  waitShown();
  for (auto _ : state) {
    script->RefreshTournamentPage();
    waitShown();
    app.runFrame();  // the frame that shows it
  }
  state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_ArenaPageFill10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
