#include "client/server/device_identity.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <string_view>

#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "engine/net/http_client.h"

namespace quorlin::Utils {

std::string generateDeviceUniqueIdentifier() {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Bytes of 252 and above are dropped so that every character is equally likely (252 is
  // the largest multiple of 36 in a byte).
  constexpr unsigned kUsable = 256 - 256 % kAlphabet.size();
  std::string id;
  while (id.size() < kDeviceIdLength) {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random source");
    for (unsigned char b : bytes)
      if (b < kUsable && id.size() < kDeviceIdLength) id.push_back(kAlphabet[b % kAlphabet.size()]);
  }
  return id;
}

}  // namespace quorlin::Utils

namespace quorlin::server {

engine::Routine CheckDevice(bool& sameDevice) {
  sameDevice = false;
  engine::Pending<std::string> check = engine::http().get(texts::checkDevice());
  std::string device = co_await check;
  sameDevice = device == profile::read(profile::keys::Id_Dev);
}

}  // namespace quorlin::server
