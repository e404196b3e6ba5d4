/*
 * Sends the player's push identifier to the game server and remembers it once the server has
 * accepted it. listenForPushIdentity hooks a screen to the platform service, whose reports pass
 * through SendDelayedPush into a routine started on that screen.
 */
#include "client/server/push_registration.h"

#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "engine/core/log.h"
#include "engine/services/preference_store.h"
#include "engine/services/push_identity.h"

namespace quorlin {
namespace Utils {

// Taken by value, since the routine may resume after the caller's string is gone.
engine::Routine RegisterID_Pingwell_Coroutine(std::string ID_OS) {
  server::KeyedRequest request{.deviceBound = true,
                               .recoverOnDeviceMismatch = false,
                               .build = [ID_OS](const std::string& key) {
                                 return server::texts::pushRegistration(key, ID_OS);
                               }};
  // sendKeyed fills this through a reference, so it must outlive `sending`.
  server::KeyedResult result;
  // Awaited as a named routine: GCC 12 destroys some temporaries of a co_await expression
  // twice.
  engine::Routine sending = server::sendKeyed(std::move(request), result);
  co_await sending;
  if (!result.ok()) co_return;
  // Stored after the OK, so a failed attempt leaves the old identifier in place.
  profile::writeProtected(profile::keys::ID_Pingwell, ID_OS);
  engine::prefs().flush();
}

}  // namespace Utils

namespace server {

void SendDelayedPush(engine::Component& screen, const std::string& userID,
                     const std::string& pushToken) {
  engine::log::info("UserID:{}", userID);
  engine::log::info("pushToken:{}", pushToken);
  screen.startRoutine(Utils::RegisterID_Pingwell_Coroutine(userID));
}

void listenForPushIdentity(engine::Component& screen) {
  auto* push = engine::app().find<engine::PushIdentity>();
  if (!push) return;
  // Holds `screen` by reference: the screen must live as long as this handler can be called.
  push->setHandler([&screen](const std::string& userId, const std::string& token) {
    SendDelayedPush(screen, userId, token);
  });
}

}  // namespace server
}  // namespace quorlin
