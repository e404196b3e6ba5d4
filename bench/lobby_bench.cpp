// The lobby's profile refresh over loopback: from the request leaving the client to the top
// bar, chest slots, daily prize and wheel drawn from the answer, against a real game server
// (its HTTP front on 127.0.0.1) with the client's real transport (libcurl), in real time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

#include "client/app/scene_registry.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/lobby/lobby_script.h"
#include "client/server/server_settings.h"
#include "engine/core/app.h"
#include "engine/core/text.h"
#include "engine/net/curl_transport.h"
#include "engine/net/http_client.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/audio.h"
#include "engine/services/external_links.h"
#include "engine/services/local_notifications.h"
#include "engine/services/preference_store.h"
#include "services/game-server/admin.h"
#include "services/game-server/http_front.h"
#include "services/game-server/server_setup.h"

namespace {

constexpr const char* kSecret = "Q7uH2yVx0WxV9wQo7RoE";
const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";

struct LoopbackServer {
  LoopbackServer() {
    dir = std::filesystem::temp_directory_path() /
          ("quorlin-lobby-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    config.secret = kSecret;
    config.publicBase = "http://127.0.0.1";
    config.dataDir = dir.string();
    config.cardList = kAssets + "/CardList.xml";
    config.contentDir = std::string(QUORLIN_SOURCE_DIR) + "/config/content";
    config.listenAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port; the client's address is built later from
    // front->port().
    config.port = 0;
    config.threads = 2;
    config.limits.enabled = false;
    std::string error;
    server = gameserver::makeServer(config, &error);
    if (!server) throw std::runtime_error(error);
    server->upkeep();
    bool ok = false;
    // Splitting at spaces puts the id at index 1 and the device at index 3, where the benchmark
    // reads them. The words are used only once ok has been checked.
    player = engine::text::split(gameserver::createPlayer(*server, "Bencher", ok), ' ');
    if (!ok) throw std::runtime_error("no bench player");
    front = std::make_unique<gameserver::HttpFront>(*server, config);
    // Listening starts on this thread, before the runner exists: a failure can still be thrown
    // from the constructor, and the port is known by the time the client asks for it.
    if (!front->listen(&error)) throw std::runtime_error(error);
    runner = std::thread([this] { front->run(); });
  }
  // The order matters. stop() has to come before join(), which waits for run() to return; the
  // front holds on to the server, so it goes first; the data directory is deleted once the server
  // that uses it is gone.
  ~LoopbackServer() {
    front->stop();
    runner.join();
    front.reset();
    server.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  gameserver::ServerConfig config;
  std::unique_ptr<gameserver::GameServer> server;
  std::vector<std::string> player;  // "player <id> device <device>"
  // Declared after server, so that if the constructor throws, the front is destroyed before the
  // server it was made from.
  std::unique_ptr<gameserver::HttpFront> front;
  std::thread runner;
};

void BM_LobbyRefreshLoopback(benchmark::State& state) {
  // Declared before the app, so it is destroyed after it: the client is gone before the server
  // stops.
  LoopbackServer loopback;
  // Virtual time is off because the answers come over a real socket from other threads, at their
  // own pace.
  engine::App app{engine::AppOptions{.virtualTime = false, .seed = 1, .assetsDir = kAssets}};
  app.provide(std::make_unique<engine::PreferenceStore>()).setProtectionKeys({"a", "b"});
  app.provide(std::make_unique<quorlin::server::ServerSettings>(
      "http://127.0.0.1:" + std::to_string(loopback.front->port()) + "/quorlin_php/", kSecret));
  app.provide(std::make_unique<engine::HttpClient>(std::make_unique<engine::CurlTransport>()));
  app.provide(std::make_unique<engine::ExternalLinks>(engine::ExternalLinks::recordOnly));
  app.provide(std::make_unique<engine::LocalNotifications>());
  app.provide(std::make_unique<engine::Audio>());
  app.provide(std::make_unique<engine::ComponentRegistry>());
  app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
  app.provide(std::make_unique<engine::Resources>(kAssets));
  app.provide(std::make_unique<engine::SceneManager>());
  quorlin::registerComponents(app);
  quorlin::XmlReaderScript::readDB();
  // The protected values are written after setProtectionKeys above and before the lobby loads, so
  // its first refresh already speaks for the bench player.
  engine::prefs().setIntProtected("Id", std::stoi(loopback.player.at(1)));
  engine::prefs().setStringProtected("Id_Dev", loopback.player.at(3));
  engine::prefs().setInt("TutorialGame", 1);
  engine::prefs().setInt("TutorialExpanion", 1);
  engine::scenes().loadNow("Lobby");
  auto* lobby = quorlin::LobbyScript::instance();
  auto waitForDrawn = [&](std::int32_t count) {
    while (lobby->refreshesDrawn() < count) app.runFrame();
  };
  // The refresh that comes with loading the lobby is drawn here, outside the timing.
  waitForDrawn(1);
  for (auto _ : state) {
    // Read before the refresh starts, so that its drawing can't be missed: with 1 drawn so far,
    // the wait ends when the count reaches 2.
    const std::int32_t drawn = lobby->refreshesDrawn();
    lobby->onApplicationFocus(true);  // a refresh alone, as a regained focus starts it
    waitForDrawn(drawn + 1);
    app.runFrame();  // the frame that shows it
  }
}
// Wall-clock time is used because part of the work is done by the server's threads and part is
// waiting on the socket, which this thread's CPU time would leave out.
BENCHMARK(BM_LobbyRefreshLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
