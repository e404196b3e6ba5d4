/*
 * Keeps the console's sessions in sessions_ and drops those idle for too long or, at the limit,
 * the one unused for longest. create() adds a session, find() looks one up and renews it, and
 * end() removes it. Callers pass the time in, so create() and find() need it from the same clock.
 */
#include "services/game-server/admin_console/sessions.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <stdexcept>

namespace gameserver::console {

std::string randomHex(int bytes) {
  std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
  // Throws instead of returning a guessable value. Each byte gives two digits, so 32 bytes make 64
  // characters.
  if (RAND_bytes(raw.data(), bytes) != 1) throw std::runtime_error("no random bytes");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : raw) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

bool sameSecret(std::string_view a, std::string_view b) {
  // Digests first, so the comparison takes as long whatever the lengths.
  unsigned char da[SHA256_DIGEST_LENGTH], db[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(a.data()), a.size(), da);
  SHA256(reinterpret_cast<const unsigned char*>(b.data()), b.size(), db);
  return CRYPTO_memcmp(da, db, sizeof da) == 0;
}

ConsoleSession& SessionStore::create(double now) {
  // Idle sessions go first, so a live one is evicted only if the limit is still reached.
  std::erase_if(sessions_,
                [&](const ConsoleSession& s) { return now - s.lastSeen > idleSeconds_; });
  if (sessions_.size() >= limit_)
    sessions_.erase(std::min_element(
        sessions_.begin(), sessions_.end(),
        [](const ConsoleSession& a, const ConsoleSession& b) { return a.lastSeen < b.lastSeen; }));
  sessions_.push_back(ConsoleSession{randomHex(32), randomHex(32), now, ""});
  return sessions_.back();
}

ConsoleSession* SessionStore::find(std::string_view id, double now) {
  if (id.empty()) return nullptr;
  for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
    if (!sameSecret(it->id, id)) continue;
    // With 600 idle seconds and lastSeen at 1000, a request at 1600 still passes and one at 1601
    // finds the session gone.
    if (now - it->lastSeen > idleSeconds_) {
      sessions_.erase(it);
      return nullptr;
    }
    it->lastSeen = now;
    return &*it;
  }
  return nullptr;
}

void SessionStore::end(std::string_view id) {
  std::erase_if(sessions_, [&](const ConsoleSession& s) { return s.id == id; });
}

}  // namespace gameserver::console
