/*
 * Joins endpoint paths to the base address, signs texts with the stored secret and runs the
 * recovery path.
 */
#include "client/server/server_settings.h"

#include "engine/scene/scene_manager.h"
#include "protocol/digest.h"

namespace quorlin::server {

ServerSettings::ServerSettings(std::string base, std::string secret)
    : base_(std::move(base)), secret_(std::move(secret)) {}

std::string ServerSettings::url(std::string_view path) const {
  // No slash is inserted between the two parts.
  std::string text = base_;
  text.append(path);
  return text;
}

std::string ServerSettings::GeneratePass(std::string_view text) const {
  return Utils::GeneratePass(text, secret_);
}

void ServerSettings::recover() const {
  // An empty function counts as no replacement.
  if (recovery_) return recovery_();
  engine::scenes().loadScene("Login");
}

}  // namespace quorlin::server
