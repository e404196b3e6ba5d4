// What the room directory knows of a room: where it is listed (version text, lobby), its
// name and the node that holds it, and what a random join looks at (size, flags, the
// properties named in lobbyProperties). The hub tells a ListingWatcher of every change; the
// directory keeps the listings of every node in Redis as JSON (toJson / fromJson), and
// fromJson checks an entry as strictly as the hub checks a client's message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/room_messages.h"

namespace roomservice {

class RoomFilter;

struct RoomListing {
  std::string version;  // the realm: only clients with the same version text see the room
  std::string lobby;
  roomproto::LobbyType lobbyType = roomproto::LobbyType::standard;
  std::string name;
  std::uint64_t seq = 0;            // the hub's number for the room, unique on its node
  int maxPlayers = 0, players = 0;  // players: places taken, kept ones included
  bool open = true, visible = true;
  roomproto::Properties listed;
  std::int64_t created = 0;  // wall clock, ms: random joins that fill take the oldest first

  bool full() const { return players >= maxPlayers; }
};

// Told of each room's listing by the hub, on the hub's thread, after the change.
class ListingWatcher {
 public:
  virtual ~ListingWatcher() = default;
  virtual void listed(const RoomListing& listing) = 0;
  virtual void unlisted(const RoomListing& listing) = 0;  // the room is gone
};

// What a random join asks of a room, read from the joinRandom message by the hub's rules.
struct RandomJoinTerms {
  const RoomFilter* filter = nullptr;
  roomproto::Properties expected;
  std::int64_t maxPlayers = 0;  // 0: any
};
// Whether an open, visible room that is not full matches the terms.
bool matchesRandomJoin(const RoomListing& listing, const RandomJoinTerms& terms);

// Fields read from outside input, where nlohmann's value() would throw on a wrong kind: the
// text or flag at `key`, or the fallback when it is missing or of another kind.
std::string textField(const nlohmann::json& object, const char* key,
                      const std::string& fallback = "");
bool flagField(const nlohmann::json& object, const char* key, bool fallback = false);

nlohmann::json toJson(const RoomListing& listing);
// The listing an entry describes, or nothing with `error` set when any field is missing,
// of the wrong kind or out of bounds.
std::optional<RoomListing> listingFromJson(const nlohmann::json& entry, std::string* error);

}  // namespace roomservice
