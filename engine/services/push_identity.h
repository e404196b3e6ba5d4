// Push identity: the player identifier of the push-notification service, and its push token.
//
// There is no remote push service: both are generated locally (random, UUID form) on the
// first start and, with a file in the data directory, kept across runs. A file that cannot be
// read is moved aside (".broken") and new identifiers are made. The identifiers never change
// while the service lives, so a handler the game registers receives (userId, pushToken) at
// once and is not kept; each registration receives them again. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/app.h"

namespace engine {

class PushIdentity : public Service {
 public:
  using Handler = std::function<void(const std::string& userId, const std::string& pushToken)>;

  // New identifiers for this run only.
  PushIdentity();
  // Identifiers kept in `file`: read when it exists, else made and written.
  explicit PushIdentity(std::filesystem::path file);

  const std::string& userId() const { return userId_; }
  const std::string& pushToken() const { return pushToken_; }

  // Hands the identifiers to `handler` at once.
  void setHandler(const Handler& handler);
  int deliveries() const { return deliveries_; }

 private:
  void generate();

  std::string userId_;
  std::string pushToken_;
  int deliveries_ = 0;
};

inline PushIdentity& pushIdentity() { return app().get<PushIdentity>(); }

}  // namespace engine
