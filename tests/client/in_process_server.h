// The real game server in-process, in a fresh data folder of its own, reached through an
// HTTP transport that hands each request to the server's handler as the wire would deliver
// it. Build it before the client's App, whose transport reaches it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/net/scripted_transport.h"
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

  std::filesystem::path dir;
  std::unique_ptr<gameserver::GameServer> server;
  int requests = 0;  // requests the transport has handed over
};

}  // namespace quorlin::testing
