/*
 * Checks a signed request and then runs a write on the account it is for. checkSigned takes the
 * key out of the key store and verifies two digests made with the server's secret, one over the
 * key and one over the request text. signedFor compares the account bound to the key, and
 * writeBound compares the bound device with the stored profile inside the write transaction.
 * signedWrite chains these steps and keeps a refused key apart from a write that was refused or
 * failed.
 */
#include "services/game-server/signed_write.h"

#include <spdlog/spdlog.h>

#include "protocol/digest.h"
#include "services/game-server/game_server.h"
#include "services/game-server/validation.h"

namespace gameserver {

std::optional<KeyBinding> checkSigned(GameServer& server, Call& call) {
  auto refuse = [&](const char* why) -> std::optional<KeyBinding> {
    spdlog::warn("{}: signed request refused: {}", call.endpoint, why);
    return std::nullopt;
  };
  const std::string* key = call.params.find("id_key");
  const std::string* keyDigest = call.params.find("key");
  if (!key || !keyDigest || call.params.count("id_key") != 1 || call.params.count("key") != 1 ||
      call.params.count("crypt") != 1)
    return refuse("key pair or crypt missing or repeated");
  // The key goes first, whatever follows: a tampered request burns its key.
  auto binding = isKeyText(*key) ? server.keys().take(*key, server.now()) : std::nullopt;
  if (!binding) return refuse("unknown, used or expired key");
  std::string text = decodeNonAscii(call.request.target);
  // For "/a?id_key=K&key=D&crypt=C" the digest is "C", after the 7 characters of "&crypt=", and
  // the signed text is the public base plus "/a?id_key=K&key=D".
  auto at = text.rfind("&crypt=");
  if (at == std::string::npos) return refuse("crypt is not last");
  std::string_view crypt = std::string_view(text).substr(at + 7);
  if (!isKeyText(crypt)) return refuse("crypt is not last");
  const auto& secret = server.config().secret;
  if (Utils::GeneratePass(*key, secret) != *keyDigest) return refuse("wrong key digest");
  std::string signedText = server.config().publicBase + text.substr(0, at);
  if (Utils::GeneratePass(signedText, secret) != crypt) return refuse("wrong crypt digest");
  return binding;
}

std::optional<KeyBinding> signedFor(GameServer& server, Call& call, std::int32_t account) {
  auto binding = checkSigned(server, call);
  if (!binding) return std::nullopt;
  // The key is already spent here, so a mismatch costs the client its key.
  if (binding->account != account) {
    spdlog::warn("{}: key issued for another account", call.endpoint);
    return std::nullopt;
  }
  return binding;
}

WriteOutcome writeBound(GameServer& server, Call& call, const KeyBinding& binding,
                        std::int32_t account, const ProfileWork& work) {
  bool ok = server.storage().write([&](StorageSession& session) {
    auto profile = session.profile(account);
    if (!profile) {
      spdlog::warn("{}: no account {}", call.endpoint, account);
      return false;
    }
    if (binding.device != profile->device) {
      spdlog::warn("{}: account {} moved to another device", call.endpoint, account);
      return false;
    }
    return work(session, *profile);
  });
  // `refused` covers a missing account, a changed device, work that returned false and a storage
  // failure alike.
  return ok ? WriteOutcome::stored : WriteOutcome::refused;
}

WriteOutcome signedWrite(GameServer& server, Call& call, std::int32_t account,
                         const ProfileWork& work) {
  auto binding = signedFor(server, call, account);
  if (!binding) return WriteOutcome::keyRefused;
  return writeBound(server, call, *binding, account, work);
}

}  // namespace gameserver
