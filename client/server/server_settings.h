// How the client reaches the game server: the base address every endpoint lies under
// ("http://host:port/quorlin_php/"), the request secret shared with the server, and the
// single recovery path of a refused request (loading the "Login" scene). Provided to the App
// once at start-up from the build settings; tests provide their own and may replace the
// recovery path with a recorder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/app.h"

namespace quorlin::server {

class ServerSettings : public engine::Service {
 public:
  // `base` ends with "/quorlin_php/"; `secret` is the 20-character request secret.
  ServerSettings(std::string base, std::string secret);

  const std::string& base() const { return base_; }
  const std::string& secret() const { return secret_; }
  // base + `path` ("login.php?id=" -> "http://host/quorlin_php/login.php?id=").
  std::string url(std::string_view path) const;
  // Utils.GeneratePass with the shared secret.
  std::string GeneratePass(std::string_view text) const;

  // Loads "Login" (or runs the replacement set below).
  void recover() const;
  void setRecovery(std::function<void()> recovery) { recovery_ = std::move(recovery); }

 private:
  std::string base_;
  std::string secret_;
  std::function<void()> recovery_;
};

inline ServerSettings& serverSettings() { return engine::app().get<ServerSettings>(); }

}  // namespace quorlin::server
