// Registration of the player's push-notification identifier with the game server. The
// platform's push-identity service (engine/services/push_identity.h) reports the identifiers
// to a screen's SendDelayedPush, which starts the registration routine owned by that screen.
#pragma once

#include <string>

#include "engine/core/routine.h"
#include "engine/scene/component.h"

namespace quorlin {
namespace Utils {

// Device check, then a keyed updateGeneric.php with "&ID_OS=". Ends silently when this
// device no longer holds the account or the server answers anything but "OK"; a refused
// key loads "Login". On "OK" stores `ID_OS` under "ID_Pingwell" (protected) and flushes.
engine::Routine RegisterID_Pingwell_Coroutine(std::string ID_OS);

}  // namespace Utils

namespace server {

// The push identifier handler of a screen: logs "UserID:" + userID and "pushToken:" +
// pushToken and starts the registration with userID, owned by `screen`.
void SendDelayedPush(engine::Component& screen, const std::string& userID,
                     const std::string& pushToken);

// Hands the push-identity service's identifiers to `screen`'s SendDelayedPush; does nothing
// when the App has no push-identity service (tests of other screens).
void listenForPushIdentity(engine::Component& screen);

}  // namespace server
}  // namespace quorlin
