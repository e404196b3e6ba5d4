// The signed-write skeleton every keyed save follows: its parameters are read, the key and
// digests are checked (the key is spent whatever follows), then one write transaction runs
// on the account's stored profile, refused when the account is gone or its device is no longer
// the one the key was issued for, and the endpoint answers.
//
// Signed requests are checked against the exact text the client signed: the configured
// public base address + the target with only the HTTP layer's escapes of non-ASCII bytes
// undone, digested with the ASCII rule.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "services/game-server/key_store.h"
#include "services/game-server/routes.h"
#include "services/game-server/storage.h"

namespace gameserver {

// Verifies "&crypt=" (last), "&key=" and takes the key. The key's binding, or nullopt (the
// reason is logged without the key or digests).
std::optional<KeyBinding> checkSigned(GameServer& server, Call& call);
// checkSigned plus: the key is bound to `account` (open keys: account 0).
std::optional<KeyBinding> signedFor(GameServer& server, Call& call, std::int32_t account);

// Work on the stored profile of the account inside the write; true commits. The work stores
// what it changed itself (the profile, entries, worlds).
using ProfileWork = std::function<bool(StorageSession& session, Profile& profile)>;

enum class WriteOutcome { keyRefused, refused, stored };

// The write and the device binding, after the key was taken with signedFor.
WriteOutcome writeBound(GameServer& server, Call& call, const KeyBinding& binding,
                        std::int32_t account, const ProfileWork& work);
// The whole skeleton after the parameters: signedFor, then writeBound.
WriteOutcome signedWrite(GameServer& server, Call& call, std::int32_t account,
                         const ProfileWork& work);

}  // namespace gameserver
