/*
 * Reads the room service's settings from a TOML file over the defaults and checks them.
 * loadRoomSettings takes the Redis URL from [redis], then passes each known [rooms] key through
 * read(), which also records the key's name so that leftover keys can be refused.
 * validateRoomSettings then checks ranges and how values depend on each other; it needs no file,
 * so it also serves settings that came from elsewhere.
 */
#include "services/room-service/room_settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include "services/room-service/redis_client.h"

#include "services/settings_field.h"

namespace roomservice {

namespace {

// Reads one key into `out` and notes it in `seen`, present or not. The sign check is compiled only
// for signed types, so text, flags and std::size_t fields skip it, and it runs only when the file
// has the key. An error names the key in full, such as "rooms.port must not be negative".
template <typename T>
bool read(const toml::table& rooms, const char* key, T& out, std::set<std::string>& seen,
          std::string* error) {
  seen.insert(key);
  const toml::node* node = rooms.get(key);
  if (!settings::readField(node, std::string("rooms.") + key, out, error)) return false;
  // Every count and duration of the room service is at least 0.
  if constexpr (std::is_signed_v<T>)
    if (node && out < 0)
      return *error = std::string("rooms.") + key + " must not be negative", false;
  return true;
}

}  // namespace

// Returns the first problem found, so a file with several is reported one at a time.
std::string validateRoomSettings(const RoomSettings& s) {
  if (s.port < 0 || s.port > 65535) return "rooms.port must be 0..65535";
  if (s.maxMessageBytes < 256) return "rooms.max_message_bytes must be at least 256";
  if (s.messagesPerSecond < 1) return "rooms.messages_per_second must be at least 1";
  if (s.burstMessages < 1) return "rooms.burst_messages must be at least 1";
  if (s.floodCloseCount < 1) return "rooms.flood_close_count must be at least 1";
  if (s.idleTimeoutSeconds < 1) return "rooms.idle_timeout_seconds must be at least 1";
  if (s.handshakeTimeoutSeconds < 1) return "rooms.handshake_timeout_seconds must be at least 1";
  if (s.maxPlayersPerRoom < 1 || s.maxPlayersPerRoom > 1000)
    return "rooms.max_players_per_room must be 1..1000";
  // A connection is dropped when its unsent output plus the next message exceeds the queue bound.
  // With a bound below the message limit, one large message could end a connection that had
  // nothing waiting.
  if (s.sendQueueBytes < s.maxMessageBytes)
    return "rooms.send_queue_bytes must be at least rooms.max_message_bytes";
  // The node settings matter only with a Redis URL; a service running alone may leave the secret
  // empty.
  if (!s.redisUrl.empty()) {
    std::string error;
    if (!parseRedisUrl(s.redisUrl, &error)) return error;
    if (s.nodeSecret.size() < 16)
      return "rooms.node_secret must be set (16 characters or more) when redis.url is set";
    if (s.nodePort < 0 || s.nodePort > 65535) return "rooms.node_port must be 0..65535";
    if (s.nodeId.size() > 64 || !std::all_of(s.nodeId.begin(), s.nodeId.end(), [](char c) {
          // isalnum is undefined for negative values, which a plain char holding a non-ASCII byte
          // can have; hence the cast.
          return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        }))
      return "rooms.node_id must be up to 64 letters, digits, '-', '_' or '.'";
    if (s.redisPrefix.size() > 64) return "rooms.redis_prefix must be at most 64 bytes";
  }
  return "";
}

std::optional<RoomSettings> loadRoomSettings(const std::string& path, std::string* error) {
  toml::table file;
  try {
    file = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    *error = path + ": " + std::string(e.description());
    return std::nullopt;
  }
  // Starts from the defaults in the header; a key missing from the file leaves its default in
  // place.
  RoomSettings s;
  // The deployment's Redis, shared with the game server: the room service reads its url.
  if (const toml::table* redis = file["redis"].as_table()) {
    if (!settings::readField(redis->get("url"), "redis.url", s.redisUrl, error))
      return *error = path + ": " + *error, std::nullopt;
  }
  const toml::table* rooms = file["rooms"].as_table();
  // Without a [rooms] table the defaults still have to fit the Redis URL read above: with
  // redis.url set, the empty default node_secret is refused here.
  if (!rooms) {
    if (auto problem = validateRoomSettings(s); !problem.empty())
      return *error = path + ": " + problem, std::nullopt;
    return s;
  }
  std::set<std::string> seen;
  // The && chain stops at the first bad key, so `error` still describes that key when the path is
  // put in front of it below.
  bool ok = read(*rooms, "enabled", s.enabled, seen, error) &&
            read(*rooms, "listen_address", s.listenAddress, seen, error) &&
            read(*rooms, "port", s.port, seen, error) &&
            read(*rooms, "max_message_bytes", s.maxMessageBytes, seen, error) &&
            read(*rooms, "messages_per_second", s.messagesPerSecond, seen, error) &&
            read(*rooms, "burst_messages", s.burstMessages, seen, error) &&
            read(*rooms, "flood_close_count", s.floodCloseCount, seen, error) &&
            read(*rooms, "idle_timeout_seconds", s.idleTimeoutSeconds, seen, error) &&
            read(*rooms, "handshake_timeout_seconds", s.handshakeTimeoutSeconds, seen, error) &&
            read(*rooms, "send_queue_bytes", s.sendQueueBytes, seen, error) &&
            read(*rooms, "max_players_per_room", s.maxPlayersPerRoom, seen, error) &&
            read(*rooms, "max_player_ttl_seconds", s.maxPlayerTtlSeconds, seen, error) &&
            read(*rooms, "max_room_properties", s.maxRoomProperties, seen, error) &&
            read(*rooms, "max_kept_calls", s.maxKeptCalls, seen, error) &&
            read(*rooms, "max_rooms", s.maxRooms, seen, error) &&
            read(*rooms, "max_lobbies", s.maxLobbies, seen, error) &&
            read(*rooms, "redis_prefix", s.redisPrefix, seen, error) &&
            read(*rooms, "node_id", s.nodeId, seen, error) &&
            read(*rooms, "node_port", s.nodePort, seen, error) &&
            read(*rooms, "node_listen_address", s.nodeListenAddress, seen, error) &&
            read(*rooms, "node_address", s.nodeAddress, seen, error) &&
            read(*rooms, "node_secret", s.nodeSecret, seen, error);
  if (!ok) return *error = path + ": " + *error, std::nullopt;
  // Runs only after every read has succeeded, when `seen` holds all the known names. A misspelt
  // key such as "max_room" is then an error instead of silently leaving max_rooms at its default.
  // A new setting must be added to the chain above or it is refused here.
  for (const auto& [key, value] : *rooms)
    if (!seen.count(std::string(key.str())))
      return *error = path + ": unknown setting rooms." + std::string(key.str()), std::nullopt;
  // Comes last because some checks compare two settings, whichever order the file gives them in.
  if (auto problem = validateRoomSettings(s); !problem.empty())
    return *error = path + ": " + problem, std::nullopt;
  return s;
}

}  // namespace roomservice
