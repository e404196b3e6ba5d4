// The four request kinds of the server protocol, as routines on the engine's HTTP client.
//
//   std::string answer;
//   co_await server::sendPlain(texts::login(), answer);
//
//   server::KeyedRequest request{.build = [](const std::string& key) {
//     return texts::rewardVideoSave(key); }};
//   server::KeyedResult result;
//   co_await server::sendKeyed(std::move(request), result);
//   if (!result.ok()) server::serverSettings().recover();
//
// (Keep requests in named variables: GCC 12 destroys some temporaries of a co_await
// expression twice.)
//
// A keyed request fetches a fresh key (crypt_key_dev.php for the stored account and device,
// or crypt_key.php for open-keyed requests), builds its text from that key at that moment
// (so values written while the key was on its way are included), signs it and sends it. A
// device-bound request first checks that the server still binds the account to this device.
// A refused key or a device that does not match ends the request without sending it; it
// then takes the recovery path (load "Login") unless the request says to stop silently (the
// chest calls; the push registration on a device mismatch). Answers are compared exactly:
// "OK" followed by a line end is not "OK". Nothing is retried and nothing is cached.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "engine/net/http_client.h"

namespace quorlin::server {

enum class KeyKind { device, open };

struct KeyedRequest {
  KeyKind key = KeyKind::device;
  // Checks check_device.php against "Id_Dev" before fetching the key.
  bool deviceBound = false;
  bool recoverOnDeviceMismatch = true;
  bool recoverOnKeyRefusal = true;
  // The signed text for a key, built from the profile store when called.
  std::function<std::string(const std::string& key)> build;
  // Sent as a POST with these form fields when set (the chest calls).
  std::optional<engine::FormFields> form;
};

struct KeyedResult {
  enum class Outcome { answered, deviceMismatch, keyRefused };
  Outcome outcome = Outcome::keyRefused;
  std::string key;     // the key used ("" when none was received)
  std::string text;    // the signed text sent ("" when nothing was sent)
  std::string answer;  // the answer to the signed text
  bool ok() const { return outcome == Outcome::answered && answer == "OK"; }
};

// One GET of `url`; the answer as text ("" on a transport failure).
engine::Routine sendPlain(std::string url, std::string& answer);
engine::Routine sendKeyed(KeyedRequest request, KeyedResult& result);

}  // namespace quorlin::server
