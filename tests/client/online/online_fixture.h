// Online matches in one process: the room service in-process (virtual time) and match
// screens of their own, one App each, with profiles and scripted game-server answers.
// run() steps every App by the same time, so clients and service share one clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/scene_registry.h"
#include "client/assets/game_sprites.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/server/server_settings.h"
#include "engine/net/http_client.h"
#include "engine/net/scripted_transport.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/audio.h"
#include "engine/services/preference_store.h"
#include "engine/services/rewarded_video.h"
#include "services/room-service/in_process_rooms.h"

namespace quorlin::testing {

inline const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";
inline constexpr const char* kSecret = "Q7rL2mXv9KpT4wZs8NbC";
inline constexpr const char* kDeck = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";

struct Player {
  std::int32_t id = 0;
  std::string name;
  std::int32_t elo = 1000;
  std::string deck = kDeck;  // "Deck0"
};

class OnlineClient {
 public:
  // `server`: the game server's transport (default: scripted answers in `http`).
  OnlineClient(roomservice::InProcessRooms& rooms, const Player& player, std::uint64_t seed,
               std::unique_ptr<engine::HttpTransport> server = nullptr)
      : app_(engine::AppOptions{.seed = seed, .assetsDir = kAssets}) {
    app_.provide(std::make_unique<engine::PreferenceStore>())
        .setProtectionKeys({"test-secret", "test-salt"});
    app_.provide(std::make_unique<server::ServerSettings>("http://game.test/quorlin_php/", kSecret))
        .setRecovery([this] { recovered += 1; });
    if (!server) {
      auto scripted = std::make_unique<engine::ScriptedTransport>();
      http = scripted.get();
      server = std::move(scripted);
    }
    app_.provide(std::make_unique<engine::HttpClient>(std::move(server)));
    app_.provide(std::make_unique<engine::Audio>());
    app_.provide(std::make_unique<engine::RewardedVideo>());  // the local ad network
    app_.provide(std::make_unique<engine::ComponentRegistry>());
    app_.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
    app_.provide(std::make_unique<engine::Resources>(kAssets));
    app_.provide(std::make_unique<engine::SceneManager>());
    registerComponents(app_);
    assets::provideGameSprites(app_);  // for pictures of the screen
    auto service = std::make_unique<GameScript::RoomService>();
    service->transport = [this, &rooms]() -> std::unique_ptr<engine::RoomTransport> {
      auto transport = rooms.transport();
      transport_ = transport.get();
      return transport;
    };
    service->address = "in-process";
    app_.provide(std::move(service));
    if (!XmlReaderScript::isLoaded()) XmlReaderScript::readDB();
    auto& prefs = app_.get<engine::PreferenceStore>();
    prefs.setInt("Id", player.id);
    prefs.setString("Name", player.name);
    prefs.setInt("Elo", player.elo);
    prefs.setInt("EloArena", player.elo);
    prefs.setString("Deck0", player.deck);
  }

  engine::App& app() { return app_; }
  engine::PreferenceStore& prefs() { return app_.get<engine::PreferenceStore>(); }
  engine::SceneManager& scenes() { return app_.get<engine::SceneManager>(); }
  // The open match screen (nullptr between scenes).
  GameScript* game() {
    app_.makeCurrent();
    return GameScript::instance();
  }
  // Opens "Game" as the lobby's ranked launch does.
  void open() {
    app_.makeCurrent();
    scenes().loadNow("Game");
  }
  void step(double dt) {
    app_.makeCurrent();
    app_.step(dt);
  }
  // The local side plays each of its turns after `think` seconds: the first card of the
  // hand on the first free slot.
  void autoPlay(double think = 1.0) {
    if (GameScript* g = game())
      g->onLocalTurnStarted = [g, think] {
        g->startRoutine([](GameScript& game, double wait) -> engine::Routine {
          co_await engine::wait(wait);
          if (!game.isLocalTurn() || game.turnPhase != 1 || game.resolving || game.isGameOver)
            co_return;
          std::vector<CardScript*> hand = game.playerHandScript->cards();
          for (std::int32_t p = 1; p <= 9 && !hand.empty(); ++p)
            if (!game.cardOnSlot(p)) {
              game.placeHandCard(*hand.front(), p);
              co_return;
            }
        }(*g, think));
      };
  }
  // Cuts the connection as a lost network does.
  void sever() {
    if (transport_) transport_->sever();
  }
  // While unreachable, reconnecting fails.
  void setReachable(bool reachable) {
    if (transport_) transport_->setReachable(reachable);
  }

  engine::ScriptedTransport* http = nullptr;
  int recovered = 0;

 private:
  engine::App app_;
  roomservice::InProcessTransport* transport_ = nullptr;
};

// Key and report answers of the game server for a winner's report and its chest.
inline void answerReports(OnlineClient& c) {
  c.http->onPrefix("http://game.test/quorlin_php/crypt_key", "4711");
  c.http->onPrefix("http://game.test/quorlin_php/updateElo.php", "OK");
  c.http->onPrefix("http://game.test/quorlin_php/updateEloArena.php", "OK");
  c.http->onPrefix("http://game.test/quorlin_php/get_chest.php", "OK");
  c.http->onPrefix("http://game.test/quorlin_php/updateGeneric.php", "OK");
}

// The room service and its clock (an App of its own, stepped with the clients).
struct OnlineWorld {
  engine::App net{engine::AppOptions{.seed = 1}};
  roomservice::InProcessRooms rooms{roomservice::RoomSettings{}, net};
  std::vector<std::unique_ptr<OnlineClient>> clients;

  OnlineWorld() {
    GameModeScript::reset();
    GameModeScript::isMultiplayer = true;
    GameModeScript::gameMode = kModeRanked;
  }
  ~OnlineWorld() {
    // Clients (and their room connections) go before the service they talk to.
    while (!clients.empty()) clients.pop_back();
    GameModeScript::reset();
  }

  OnlineClient& add(const Player& player, std::unique_ptr<engine::HttpTransport> server = nullptr) {
    clients.push_back(
        std::make_unique<OnlineClient>(rooms, player, 100 + clients.size(), std::move(server)));
    return *clients.back();
  }
  double time() const { return net.time(); }
  // Runs every App in steps of `dt` until `done` or `seconds` pass.
  template <class Pred>
  bool runUntil(Pred done, double seconds, double dt = 0.05) {
    const double end = net.time() + seconds;
    while (!done() && net.time() < end) {
      net.makeCurrent();
      net.step(dt);
      for (auto& c : clients) c->step(dt);
    }
    return done();
  }
  void run(double seconds) {
    runUntil([] { return false; }, seconds);
  }
};

}  // namespace quorlin::testing
