// Where a Redis server is, as the deployment's one `redis.url` setting names it; the room
// service's directory and the game server's shared keys and counters read the same setting.
#pragma once

#include <charconv>
#include <optional>
#include <string>

namespace services {

struct RedisAddress {
  std::string host = "127.0.0.1";
  int port = 6379;
  std::string password;  // AUTH when not empty; never logged
  int database = 0;
  std::string shown() const { return host + ":" + std::to_string(port); }
};

// "redis://[:password@]host[:port][/database]"; nothing with `error` set otherwise.
inline std::optional<RedisAddress> parseRedisUrl(const std::string& url, std::string* error) {
  auto bad = [&](const char* why) {
    *error = std::string("redis.url ") + why + " (redis://[:password@]host[:port][/database])";
    return std::nullopt;
  };
  const std::string scheme = "redis://";
  if (url.compare(0, scheme.size(), scheme) != 0) return bad("must start with redis://");
  std::string rest = url.substr(scheme.size());
  RedisAddress a;
  if (auto at = rest.rfind('@'); at != std::string::npos) {
    std::string user = rest.substr(0, at);
    rest = rest.substr(at + 1);
    auto colon = user.find(':');
    a.password = colon == std::string::npos ? user : user.substr(colon + 1);
  }
  auto number = [](const std::string& text, int low, int high, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
  };
  if (auto slash = rest.find('/'); slash != std::string::npos) {
    std::string db = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
    if (!db.empty() && !number(db, 0, 1 << 20, a.database)) return bad("has a bad database");
  }
  if (auto colon = rest.rfind(':'); colon != std::string::npos) {
    if (!number(rest.substr(colon + 1), 1, 65535, a.port)) return bad("has a bad port");
    rest = rest.substr(0, colon);
  }
  if (rest.empty()) return bad("names no host");
  a.host = rest;
  return a;
}

}  // namespace services
