// The console's logins: a session per successful login, named by a random identifier that
// travels in an HttpOnly, SameSite=Strict cookie, with its own random CSRF token that every
// form carries back. A session ends when logged out or after a while without a request; at
// most a few exist at once (a new login pushes out the longest idle one). Not thread-safe:
// the console serialises its requests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gameserver::console {

struct ConsoleSession {
  std::string id, csrf;
  double lastSeen = 0;
  std::string notice;  // what the last change did, shown once by the next page
};

class SessionStore {
 public:
  SessionStore(double idleSeconds, std::size_t limit = 16)
      : idleSeconds_(idleSeconds), limit_(limit) {}
  ConsoleSession& create(double now);
  // The live session named `id`, seen now; nullptr when there is none or it has expired.
  ConsoleSession* find(std::string_view id, double now);
  void end(std::string_view id);

 private:
  double idleSeconds_;
  std::size_t limit_;
  std::vector<ConsoleSession> sessions_;
};

// `bytes` random bytes (OpenSSL) as lower-case hex.
std::string randomHex(int bytes);
// Whether two secrets are equal, in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace gameserver::console
