// The real game server in-process, in a fresh data folder of its own, reached through an
// HTTP transport that hands each request to the server's handler as the wire would deliver
// it. Build it before the client's App, whose transport reaches it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/text.h"
#include "engine/net/scripted_transport.h"
#include "engine/services/preference_store.h"
#include "services/game-server/admin.h"
#include "services/game-server/in_process.h"
#include "services/game-server/server_setup.h"

namespace quorlin::testing {

inline constexpr const char* kServerSecret = "Q7rL2mXv9KpT4wZs8NbC";

struct InProcessServer {
  // `tag` names the data folder; `limits` keeps the server's request limits on.
  explicit InProcessServer(const std::string& tag,
                           gameserver::Clock clock = gameserver::systemSeconds,
                           bool limits = true) {
    dir = std::filesystem::temp_directory_path() /
          ("quorlin-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    gameserver::ServerConfig config;
    config.secret = kServerSecret;
    config.publicBase = "http://game.test";
    config.dataDir = dir.string();
    config.contentDir = std::string(QUORLIN_SOURCE_DIR) + "/config/content";
    config.cardList = std::string(QUORLIN_SOURCE_DIR) + "/assets/CardList.xml";
    if (!limits) config.limits.enabled = false;
    std::string error;
    server = gameserver::makeServer(config, &error, std::move(clock));
    if (!server) throw std::runtime_error(error);
    server->upkeep();
  }
  ~InProcessServer() {
    server.reset();
    std::filesystem::remove_all(dir);
  }
  InProcessServer(const InProcessServer&) = delete;
  InProcessServer& operator=(const InProcessServer&) = delete;

  std::unique_ptr<engine::HttpTransport> transport() {
    return std::make_unique<engine::InProcessTransport>([this](const engine::HttpRequest& r) {
      bool post = r.method == engine::HttpRequest::Method::post;
      ++requests;
      return gameserver::handleUrl(*server, post ? "POST" : "GET", r.url, r.form).body;
    });
  }

  // Creates a player and stores its account and device in the current App's profile, as a
  // login would; returns its id.
  std::int32_t signUp(const std::string& name) {
    bool ok = false;
    const std::string made =
        gameserver::createPlayer(*server, name, ok);  // "player <id> device <d>"
    if (!ok) throw std::runtime_error(made);
    std::vector<std::string> words = engine::text::split(made, ' ');
    const std::int32_t id = std::stoi(words.at(1));
    engine::prefs().setIntProtected("Id", id);
    engine::prefs().setStringProtected("Id_Dev", words.at(3));
    return id;
  }
  gameserver::Profile profile(std::int32_t id) {
    std::optional<gameserver::Profile> p;
    server->storage().read([&](gameserver::StorageSession& s) { p = s.profile(id); });
    return *p;
  }
  void changeProfile(std::int32_t id, const std::function<void(gameserver::Profile&)>& edit) {
    server->storage().write([&](gameserver::StorageSession& s) {
      auto p = s.profile(id);
      edit(*p);
      s.updateProfile(*p);
      return true;
    });
  }

  std::filesystem::path dir;
  std::unique_ptr<gameserver::GameServer> server;
  int requests = 0;  // requests the transport has handed over
};

}  // namespace quorlin::testing
