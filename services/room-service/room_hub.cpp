/*
 * Runs the rooms of one node: it takes messages from attached connections, changes sessions,
 * lobbies and rooms, and sends answers and broadcasts through each peer's link. A text goes from
 * RoomHub::receive through the rate limit and the size check to State::dispatch, which picks the
 * request's handler. Sessions outlive connections, so a dropped player can find its kept place
 * again, and tick() gives up places and connections whose time has run out. Sessions, rooms and
 * lobbies point at each other with raw pointers, so the order of unlinking and freeing matters.
 * Nothing here locks, so calls on one hub must not overlap.
 */
#include "services/room-service/room_hub.h"

#include <openssl/rand.h>
#include <spdlog/spdlog.h>

#include <array>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "protocol/room_messages.h"
#include "services/room-service/plain_call.h"
#include "services/room-service/room_filter.h"

namespace roomservice {

namespace proto = roomproto;
using json = nlohmann::json;

namespace {

struct Room;
struct Realm;

// Does not own its rooms; destroyRoom takes them out. A lobby, once made, stays as long as its
// realm, so the pointers held by Peer and Room remain good.
struct Lobby {
  std::string name;
  proto::LobbyType type = proto::LobbyType::standard;
  std::map<std::uint64_t, Room*> rooms;  // by creation order: "fill" takes the oldest first
};

// The identity a client keeps across connections: what lets it re-enter a room it dropped
// out of. It lives while it has a connection or a place in a room.
struct Session {
  std::array<char, 32> tokenText{};  // hex, kept inline: the sessions map keys a view of it
  std::string_view token() const { return {tokenText.data(), tokenText.size()}; }
  Realm* realm = nullptr;
  // 0 means no connection; ids start at 1.
  PeerId peer = 0;
  Room* room = nullptr;  // the room it is in, or keeps a place in
};

// A place in a room. While it exists, session->room points back at the room, and it counts toward
// the player limit even when inactive.
struct Member {
  int actor = 0;
  Session* session = nullptr;
  bool active = true;
  std::int64_t deadline = 0;  // inactive: when the place is given up
};

// A call stored for players who enter later. The sender's actor number and the target are kept so
// that enter() can leave out the sender's own calls where the target excludes it.
struct KeptCall {
  int from = 0;
  proto::Target target = proto::Target::allKept;
  Message text;
};

// Owned by its realm under its name. It exists with at least one member, except for the moment
// between its creation and the first enter().
struct Room {
  std::string name;
  Realm* realm = nullptr;
  Lobby* lobby = nullptr;
  // Key in the lobby's map and the number observers and the listing watcher know the room by.
  std::uint64_t seq = 0;
  int maxPlayers = 2;
  bool open = true, visible = true;
  // 0 keeps no places: whoever leaves or drops is removed at once.
  std::int64_t playerTtlMs = 0;
  proto::Properties properties;
  proto::Properties listed;  // the properties named in lobbyProperties: what filters see
  std::vector<std::string> lobbyProperties;
  std::vector<Member> members;
  std::vector<KeptCall> kept;
  // Sum of the sizes of the kept texts, so the byte limit needs no recount.
  std::size_t keptBytes = 0;
  // Only goes up, so the number of a player who left is not given to another; a returning player
  // keeps its old one.
  int nextActor = 1;
  std::int64_t created = 0;  // wall clock, ms

  // Points into the members vector, so the result is void after a member is added or removed.
  Member* member(const Session* s) {
    for (auto& m : members)
      if (m.session == s) return &m;
    return nullptr;
  }
  // Counts inactive members too, so a kept place cannot be taken by someone else.
  bool full() const { return static_cast<int>(members.size()) >= maxPlayers; }
};

// Clients that connected with the same version text; nothing crosses between realms.
struct Realm {
  std::string version;
  // The key holds the type as well: a default and an sql lobby of the same name are two lobbies.
  std::map<std::pair<std::string, proto::LobbyType>, std::unique_ptr<Lobby>> lobbies;
  // Keyed by name across lobbies, so a name is unique in the whole realm and joinRoom needs no
  // lobby.
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
};

// One connection. The link is not owned, and session stays null until a hello succeeds.
struct Peer {
  PeerId id = 0;
  PeerLink* link = nullptr;
  Session* session = nullptr;
  Lobby* lobby = nullptr;
  std::int64_t lastHeard = 0;
  // Fractional, so that short gaps between messages still add up to whole tokens.
  double tokens = 0;
  std::int64_t lastRefill = 0;
  int refusedInRow = 0;
};

constexpr std::size_t kMaxKeptBytesPerRoom = 256 * 1024;

// Serialises once into a shared, constant text, so a broadcast hands the same string to many
// links.
Message make(const json& j) { return std::make_shared<const std::string>(j.dump()); }

std::array<char, 32> newToken() {
  unsigned char bytes[16];
  // Anything but 1 means OpenSSL gave no random bytes; the system's random device fills in
  // instead.
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::array<char, 32> token{};
  // The high half of the byte comes first: 0xA7 becomes "a7", and 16 bytes fill the 32 characters.
  for (std::size_t i = 0; i < sizeof bytes; ++i)
    token[2 * i] = kHex[bytes[i] >> 4], token[2 * i + 1] = kHex[bytes[i] & 15];
  return token;
}

// Tests the kind first, since get_ref throws on a value that is not a text. The length is in
// bytes, not characters.
bool validName(const json& j) {
  return j.is_string() && !j.get_ref<const std::string&>().empty() &&
         j.get_ref<const std::string&>().size() <= proto::kMaxNameBytes;
}

}  // namespace

struct RoomHub::State {
  RoomSettings settings;
  Clock clock;
  std::unordered_map<PeerId, Peer> peers;
  // Keyed by a view of the session's own token (one copy of each token).
  std::unordered_map<std::string_view, std::unique_ptr<Session>> sessions;
  std::map<std::string, std::unique_ptr<Realm>> realms;
  PeerId nextPeer = 1;
  // Serves both generated names and room numbers, so they interleave: on a new hub the first
  // unnamed room is "room-1" with seq 2, the next "room-3" with seq 4.
  std::uint64_t nextRoomSeq = 1;
  // Counts over the realms together, since maxRooms limits the whole hub.
  std::size_t roomCount = 0;
  std::uint64_t messages = 0;
  std::mt19937_64 random{std::random_device{}()};
  RoomObserver* observer = nullptr;
  ListingWatcher* listings = nullptr;

  // Tells the listing watcher of the room as it is now (or that it goes).
  void relisted(const Room& room, bool gone = false) {
    // Reads the room's realm, lobby and listed properties, so it must run before destroyRoom, and
    // after relist when properties changed.
    if (!listings) return;
    RoomListing l{room.realm->version,
                  room.lobby->name,
                  room.lobby->type,
                  room.name,
                  room.seq,
                  room.maxPlayers,
                  static_cast<int>(room.members.size()),
                  room.open,
                  room.visible,
                  room.listed,
                  room.created};
    gone ? listings->unlisted(l) : listings->listed(l);
  }

  // --- Sending -------------------------------------------------------------------
  void send(Peer& peer, const Message& m) { peer.link->deliver(m); }
  // Does nothing for a session that has no connection now.
  void sendTo(Session& s, const Message& m) {
    if (!s.peer) return;
    if (auto it = peers.find(s.peer); it != peers.end()) send(it->second, m);
  }
  void refuse(Peer& peer, std::string_view opName, std::string_view code, std::string message,
              std::string_view as = proto::op::error) {
    // Logs the refusal and answers with the request's name and a code. Join requests pass
    // joinFailed as the op, so a client can tell a failed join from other errors.
    spdlog::info("rooms: refused {} from connection {}: {} ({})",
                 opName.empty() ? std::string_view("a message") : opName, peer.id, code, message);
    send(peer, make({{"op", as}, {"request", opName}, {"code", code}, {"message", message}}));
  }
  // Inactive members get nothing while away; on return they receive the room's current state and
  // its kept calls.
  void broadcast(Room& room, const Message& m, const Session* except = nullptr) {
    for (auto& member : room.members)
      if (member.active && member.session != except) sendTo(*member.session, m);
  }

  // --- Sessions and places -------------------------------------------------------
  void forgetIfUnused(Session* s) {
    // May free the session, so callers must not use the pointer afterwards.
    if (!s->peer && !s->room) sessions.erase(s->token());
  }

  void destroyRoom(Room* room) {
    spdlog::debug("rooms: room {} closes", room->name);
    // The lobby's pointer goes first, while the room can still be read. No session may point at
    // the room by now; removeMember sees to that by calling this once the last member is gone.
    room->lobby->rooms.erase(room->seq);
    --roomCount;
    room->realm->rooms.erase(room->name);  // destroys *room
  }

  // Removes the member for good; the room goes when nobody is left in it.
  void removeMember(Room* room, Session* s) {
    auto it = std::find_if(room->members.begin(), room->members.end(),
                           [&](const Member& m) { return m.session == s; });
    if (it == room->members.end()) return;
    // Copied out because the erase below makes the iterator invalid.
    int actor = it->actor;
    room->members.erase(it);
    // Cleared before forgetIfUnused, which would otherwise see a place still held and keep the
    // session for good.
    s->room = nullptr;
    broadcast(*room, make({{"op", proto::op::playerLeft}, {"actor", actor}, {"inactive", false}}));
    if (observer) observer->playerLeft(room->seq, actor, RoomObserver::Leaving::gone);
    // With the last member gone the room is unlisted instead of listed again. This must come
    // before destroyRoom, which frees what it reads.
    relisted(*room, room->members.empty());
    if (room->members.empty()) {
      if (observer) observer->roomClosed(room->seq);
      destroyRoom(room);
    }
    forgetIfUnused(s);
  }

  // The player leaves its room (`dropped`: its connection broke); with `keep` (and a keep
  // time) the place waits for it.
  void leavePlace(Session* s, bool keep, bool dropped = true) {
    Room* room = s->room;
    if (!room) return;
    Member* m = room->member(s);
    // Needs both the wish to keep and a keep time; otherwise the player is removed below.
    if (keep && room->playerTtlMs > 0) {
      // Already away: the deadline is not pushed back and the others are not told twice.
      if (!m->active) return;
      m->active = false;
      // On the hub's clock: leaving at 5000 with a keep time of 60000 gives the place up at the
      // first tick from 65000 on. The listing is not renewed, since the place still counts as a
      // player.
      m->deadline = clock() + room->playerTtlMs;
      broadcast(*room,
                make({{"op", proto::op::playerLeft}, {"actor", m->actor}, {"inactive", true}}));
      if (observer)
        observer->playerLeft(
            room->seq, m->actor,
            dropped ? RoomObserver::Leaving::dropped : RoomObserver::Leaving::left);
      return;
    }
    // Can free the room, and the session too when it has no connection, so callers must not rely
    // on either afterwards.
    removeMember(room, s);
  }

  json describe(const Room& room, int actor, bool rejoined) {
    // Includes the receiver itself and the inactive members. They come in order of actor number,
    // as new ones are added at the end.
    json players = json::array();
    for (const auto& m : room.members)
      players.push_back({{"actor", m.actor}, {"active", m.active}});
    return {{"op", proto::op::roomJoined},
            {"room", room.name},
            {"actor", actor},
            {"rejoined", rejoined},
            {"maxPlayers", room.maxPlayers},
            {"open", room.open},
            {"visible", room.visible},
            {"playerTtl", room.playerTtlMs},
            {"properties", proto::writeProperties(room.properties)},
            {"lobbyProperties", room.lobbyProperties},
            {"players", std::move(players)}};
  }

  // Puts the session into the room (a new place, or back into its kept one), tells the
  // others, and delivers the kept calls in sending order.
  void enter(Peer& peer, Room* room, bool rejoin) {
    Session* s = peer.session;
    // Being in a room ends the lobby stay; a client must join a lobby again before its next random
    // join.
    peer.lobby = nullptr;
    Member* m = room->member(s);
    if (rejoin) {
      // The place, its actor number and session->room are still there, and the player count is
      // unchanged, so nothing is listed anew.
      m->active = true;
    } else {
      room->members.push_back({room->nextActor++, s, true, 0});
      // Taken after push_back, which may move the vector's elements.
      m = &room->members.back();
      s->room = room;
      relisted(*room);
    }
    if (observer) observer->playerEntered(room->seq, m->actor, rejoin);
    // The newcomer is left out here; roomJoined below tells it the same and more.
    broadcast(*room,
              make({{"op", proto::op::playerEntered}, {"actor", m->actor}, {"rejoined", rejoin}}),
              s);
    // Goes out before the kept calls, so the client knows the room and its own number when they
    // arrive.
    send(peer, make(describe(*room, m->actor, rejoin)));
    // Example: actor 2 sent one allKept and one othersKept call, dropped and came back; it gets
    // the first again but not the second.
    for (const auto& call : room->kept)
      if (proto::includesSender(call.target) || call.from != m->actor) send(peer, call.text);
  }

  Realm& realmOf(const std::string& version) {
    // The lookup inserts an empty pointer for a new version, filled in the next line. Realms are
    // not removed, so the reference and the pointers in sessions and rooms last as long as the
    // hub.
    auto& realm = realms[version];
    if (!realm) realm = std::make_unique<Realm>(), realm->version = version;
    return *realm;
  }

  // --- Requests ------------------------------------------------------------------
  void hello(Peer& peer, const json& j) {
    if (peer.session)
      return refuse(peer, proto::op::hello, proto::code::badMessage, "hello was said");
    // A missing version becomes null, which validName refuses like any other non-text.
    const json& version = j.contains("version") ? j["version"] : json();
    if (!validName(version))
      return refuse(peer, proto::op::hello, proto::code::badVersion,
                    "version must be a text of 1..64 bytes");
    Session* s = nullptr;
    if (j.contains("session")) {
      const json& token = j["session"];
      auto it =
          token.is_string() ? sessions.find(token.get_ref<const std::string&>()) : sessions.end();
      // A token from another version gets the same answer as an unknown one, so nothing crosses
      // realms.
      if (it == sessions.end() || it->second->realm->version != version.get<std::string>())
        return refuse(peer, proto::op::hello, proto::code::unknownSession, "no such session");
      s = it->second.get();
      if (s->peer) {
        // The same player connected again (the old connection is half-open or lost): the
        // newer connection wins.
        auto old = peers.find(s->peer);
        if (old != peers.end()) {
          // The order matters: bye goes out while the peer exists, the link is copied because the
          // erase frees the peer, and the peer is gone before end(), so a detach for the old id
          // finds nothing and cannot unhook the session from its new connection.
          send(old->second, make({{"op", proto::op::bye}, {"code", proto::code::replaced}}));
          PeerLink* link = old->second.link;
          peers.erase(old);
          link->end();
        }
      }
    } else {
      auto fresh = std::make_unique<Session>();
      fresh->tokenText = newToken();
      fresh->realm = &realmOf(version.get<std::string>());
      // Moving the unique_ptr leaves the Session where it is, so this pointer and the map key, a
      // view of its token, stay valid.
      s = fresh.get();
      sessions.emplace(s->token(), std::move(fresh));
    }
    // Set before the place is given up below, so forgetIfUnused spares the session even when the
    // room keeps no places.
    s->peer = peer.id;
    peer.session = s;
    // A player still playing on the replaced connection drops out as if it had broken, and
    // re-enters with rejoinRoom like after any drop.
    if (s->room && s->room->member(s)->active) leavePlace(s, true);
    json welcome = {
        {"op", proto::op::welcome}, {"session", std::string(s->token())}, {"version", version}};
    // Tells the client which room rejoinRoom would take it back to; left out when no place was
    // kept.
    if (s->room) welcome["keptRoom"] = s->room->name;
    send(peer, make(welcome));
  }

  void joinLobby(Peer& peer, const json& j) {
    std::string_view opName = proto::op::joinLobby;
    // A kept place in a room does not stand in the way; just playing in one does.
    if (peer.session->room && peer.session->room->member(peer.session)->active)
      return refuse(peer, opName, proto::code::alreadyInRoom, "leave the room first");
    // Without a name it is the lobby with the empty name, the one createRoom also falls back on.
    const json& name = j.contains("lobby") ? j["lobby"] : json("");
    if (!name.is_string() || name.get_ref<const std::string&>().size() > proto::kMaxNameBytes)
      return refuse(peer, opName, proto::code::badMessage, "lobby must be a text of 0..64 bytes");
    // Read by kind: a type that is not a text is refused, not thrown over.
    auto type = !j.contains("type")     ? std::optional(proto::LobbyType::standard)
                : j["type"].is_string() ? proto::lobbyTypeFromText(j["type"].get<std::string>())
                                        : std::nullopt;
    if (!type) return refuse(peer, opName, proto::code::badMessage, "type must be default or sql");
    Lobby* lobby = lobbyOf(*peer.session->realm, name.get<std::string>(), *type);
    if (!lobby) return refuse(peer, opName, proto::code::roomLimit, "too many lobbies");
    peer.lobby = lobby;
    send(peer, make({{"op", proto::op::lobbyJoined},
                     {"lobby", lobby->name},
                     {"type", proto::lobbyTypeText(lobby->type)}}));
  }

  Lobby* lobbyOf(Realm& realm, const std::string& name, proto::LobbyType type) {
    // The lookup inserts an empty slot first, so the size below already counts the new lobby. With
    // maxLobbies 3 the fourth makes the size 4, which is over the limit, and the slot is taken out
    // again.
    auto& lobby = realm.lobbies[{name, type}];
    if (!lobby) {
      if (realm.lobbies.size() > settings.maxLobbies) {
        realm.lobbies.erase({name, type});
        return nullptr;
      }
      lobby = std::make_unique<Lobby>();
      lobby->name = name;
      lobby->type = type;
    }
    return lobby.get();
  }

  // Common checks of the requests that put the player into a room.
  bool mayEnter(Peer& peer, std::string_view opName) {
    Session* s = peer.session;
    // An inactive place passes: the caller re-enters it or gives it up for the new room.
    if (s->room && s->room->member(s)->active) {
      refuse(peer, opName, proto::code::alreadyInRoom, "leave the room first",
             proto::op::joinFailed);
      return false;
    }
    return true;
  }

  void createRoom(Peer& peer, const json& j) {
    std::string_view opName = proto::op::createRoom;
    auto fail = [&](std::string_view code, std::string message) {
      refuse(peer, opName, code, std::move(message), proto::op::joinFailed);
    };
    if (!mayEnter(peer, opName)) return;
    Realm& realm = *peer.session->realm;
    std::string name;
    // A missing or empty name asks for a generated one; null or a number goes on to validName and
    // is refused.
    if (j.contains("room") &&
        !(j["room"].is_string() && j["room"].get_ref<const std::string&>().empty())) {
      if (!validName(j["room"]))
        return fail(proto::code::badMessage, "room must be a text of 1..64 bytes");
      name = j["room"].get<std::string>();
      if (realm.rooms.count(name))
        return fail(proto::code::nameTaken, "a room of that name exists");
    } else {
      // Repeats because a client may have chosen a name such as "room-7" itself.
      do name = "room-" + std::to_string(nextRoomSeq++);
      while (realm.rooms.count(name));
    }
    auto room = std::make_unique<Room>();
    // Reads an optional integer into out, with both bounds allowed. On false the refusal has
    // already been sent, so the caller just returns.
    auto integer = [&](const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high,
                       std::int64_t& out) {
      out = fallback;
      if (!j.contains(key)) return true;
      if (!j[key].is_number_integer() || j[key].get<std::int64_t>() < low ||
          j[key].get<std::int64_t>() > high) {
        fail(proto::code::badMessage, std::string(key) + " must be an integer " +
                                          std::to_string(low) + ".." + std::to_string(high));
        return false;
      }
      out = j[key].get<std::int64_t>();
      return true;
    };
    // Leaves out untouched when the key is missing, so the defaults of Room (open and visible)
    // hold.
    auto flag = [&](const char* key, bool& out) {
      if (!j.contains(key)) return true;
      if (!j[key].is_boolean())
        return fail(proto::code::badMessage, std::string(key) + " must be true or false"), false;
      out = j[key].get<bool>();
      return true;
    };
    std::int64_t maxPlayers = 0, ttl = 0;
    // Without maxPlayers the room gets the service's maximum. playerTtl is in milliseconds but its
    // limit is set in seconds: 300 allows up to 300000.
    if (!integer("maxPlayers", settings.maxPlayersPerRoom, 1, settings.maxPlayersPerRoom,
                 maxPlayers) ||
        !integer("playerTtl", 0, 0, std::int64_t(settings.maxPlayerTtlSeconds) * 1000, ttl) ||
        !flag("open", room->open) || !flag("visible", room->visible))
      return;
    std::string error;
    if (j.contains("properties") &&
        !proto::readProperties(j["properties"], room->properties, &error))
      return fail(proto::code::badMessage, error);
    if (room->properties.size() > settings.maxRoomProperties)
      return fail(proto::code::roomLimit, "too many properties");
    if (j.contains("lobbyProperties")) {
      const json& listed = j["lobbyProperties"];
      if (!listed.is_array() || listed.size() > settings.maxRoomProperties)
        return fail(proto::code::badMessage, "lobbyProperties must be a list of property names");
      // A name need not exist among the properties yet; relist passes over it until setProperties
      // adds it.
      for (const auto& n : listed) {
        if (!validName(n))
          return fail(proto::code::badMessage, "lobbyProperties must be a list of property names");
        room->lobbyProperties.push_back(n.get<std::string>());
      }
    }
    if (roomCount >= settings.maxRooms)
      return fail(proto::code::roomLimit, "the service holds too many rooms");
    // A kept place elsewhere is given up for the new room.
    if (peer.session->room) removeMember(peer.session->room, peer.session);
    Lobby* lobby = peer.lobby ? peer.lobby : lobbyOf(realm, "", proto::LobbyType::standard);
    if (!lobby) return fail(proto::code::roomLimit, "too many lobbies");
    room->name = name;
    room->realm = &realm;
    room->lobby = lobby;
    // Taken from a rising counter, so the lobby's map, sorted by it, runs from oldest to newest.
    room->seq = nextRoomSeq++;
    room->maxPlayers = static_cast<int>(maxPlayers);
    room->playerTtlMs = ttl;
    // Wall clock, unlike the deadlines, which use the hub's own clock.
    room->created = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Fills room.listed before enter() announces the room, or the first listing would carry no
    // properties.
    relist(*room);
    // Needed because the unique_ptr is moved into the realm's map next.
    Room* raw = room.get();
    realm.rooms.emplace(name, std::move(room));
    lobby->rooms.emplace(raw->seq, raw);
    ++roomCount;
    // Comes before enter(), so an observer hears of the room before its first player. The listing
    // watcher first hears of it inside enter(), with one player.
    if (observer) observer->roomOpened(raw->seq, raw->name, raw->properties);
    send(peer, make({{"op", proto::op::roomCreated}, {"room", name}}));
    enter(peer, raw, false);
  }

  void relist(Room& room) {
    // Rebuilds what filters see; relisted() is the one that tells the watcher. With properties C0
    // = 1500 and map = 'x' and lobbyProperties [C0, C1], listed holds C0 alone.
    room.listed.clear();
    for (const auto& n : room.lobbyProperties)
      if (auto it = room.properties.find(n); it != room.properties.end()) room.listed.insert(*it);
  }

  void joinRoom(Peer& peer, const json& j, bool rejoinOnly) {
    std::string_view opName = rejoinOnly ? proto::op::rejoinRoom : proto::op::joinRoom;
    auto fail = [&](std::string_view code, std::string message) {
      refuse(peer, opName, code, std::move(message), proto::op::joinFailed);
    };
    if (!mayEnter(peer, opName)) return;
    if (!j.contains("room") || !validName(j["room"]))
      return fail(proto::code::badMessage, "room must be a text of 1..64 bytes");
    Session* s = peer.session;
    // Looks just in the session's own realm, so a room of another version is unknown here.
    auto it = s->realm->rooms.find(j["room"].get<std::string>());
    if (it == s->realm->rooms.end()) return fail(proto::code::unknownRoom, "no room of that name");
    Room* room = it->second.get();
    // mayEnter has passed, so this is a kept place. It comes before the open and full checks: a
    // returning player gets into a closed or full room, by joinRoom as well as rejoinRoom.
    if (s->room == room) return enter(peer, room, true);
    if (rejoinOnly) return fail(proto::code::noPlace, "no place kept in that room");
    // visible is not tested: a hidden room is passed over by random joins but can be joined by
    // name.
    if (!room->open) return fail(proto::code::roomClosed, "the room is closed");
    if (room->full()) return fail(proto::code::roomFull, "the room is full");
    // This may destroy the old room, but not the one being joined, which was ruled out above.
    if (s->room) removeMember(s->room, s);
    enter(peer, room, false);
  }

  void joinRandom(Peer& peer, const json& j) {
    std::string_view opName = proto::op::joinRandom;
    auto fail = [&](std::string_view code, std::string message) {
      refuse(peer, opName, code, std::move(message), proto::op::joinFailed);
    };
    if (!mayEnter(peer, opName)) return;
    Lobby* lobby = peer.lobby;
    // enter() clears the lobby, so this also refuses a client that has been in a room since it
    // last joined one.
    if (!lobby) return fail(proto::code::notInLobby, "join a lobby first");
    std::optional<RoomFilter> filter;
    proto::Properties expected;
    std::string error;
    if (j.contains("filter")) {
      if (!j["filter"].is_string()) return fail(proto::code::badFilter, "filter must be a text");
      if (lobby->type != proto::LobbyType::sql)
        return fail(proto::code::badFilter, "filters need a lobby of type sql");
      // Parsed once, before the search, so a bad filter is refused even when the lobby is empty.
      filter = RoomFilter::parse(j["filter"].get_ref<const std::string&>(), &error);
      if (!filter) return fail(proto::code::badFilter, error);
    }
    if (j.contains("expected") && !proto::readProperties(j["expected"], expected, &error))
      return fail(proto::code::badMessage, error);
    // 0 or less asks for no particular size.
    std::int64_t wantedMax = 0;
    if (j.contains("maxPlayers")) {
      if (!j["maxPlayers"].is_number_integer())
        return fail(proto::code::badMessage, "maxPlayers must be an integer");
      wantedMax = j["maxPlayers"].get<std::int64_t>();
    }
    // Tested first because j.value throws when the key holds another kind.
    if (j.contains("mode") && !j["mode"].is_string())
      return fail(proto::code::badMessage, "mode must be fill or random");
    std::string mode = j.value("mode", std::string("fill"));
    if (mode != "fill" && mode != "random")
      return fail(proto::code::badMessage, "mode must be fill or random");
    Session* s = peer.session;
    std::vector<Room*> matches;
    for (const auto& entry : lobby->rooms) {
      Room* room = entry.second;
      // Rooms where the session holds a place are passed over too; entering one as new would give
      // it a second member entry.
      if (!room->open || !room->visible || room->full() || room->member(s)) continue;
      if (wantedMax > 0 && room->maxPlayers != wantedMax) continue;
      // Compares with the listed properties, not all of them, so an expected property the room
      // does not list rules it out. Kinds must agree: 5 is not "5".
      bool ok = std::all_of(expected.begin(), expected.end(), [&](const auto& kv) {
        auto it = room->listed.find(kv.first);
        return it != room->listed.end() && it->second == kv.second;
      });
      if (!ok || (filter && !filter->matches(room->listed))) continue;
      matches.push_back(room);
      // The map runs from the oldest room, so the first match is the one to fill and the search
      // can stop.
      if (mode == "fill") break;
    }
    if (matches.empty()) return fail(proto::code::noMatch, "no open room matches");
    // In fill mode there is one match, so the draw from 0..0 gives it.
    Room* chosen =
        matches[std::uniform_int_distribution<std::size_t>(0, matches.size() - 1)(random)];
    // Cannot destroy the chosen room, as rooms holding this session were passed over.
    if (s->room) removeMember(s->room, s);
    enter(peer, chosen, false);
  }

  // The room the sender plays in now, or nullptr after an error answer.
  Room* activeRoom(Peer& peer, std::string_view opName) {
    Session* s = peer.session;
    // A kept place does not count: a player must rejoin before it can act in the room.
    if (!s->room || !s->room->member(s)->active) {
      refuse(peer, opName, proto::code::notInRoom, "not in a room");
      return nullptr;
    }
    return s->room;
  }

  void leaveRoom(Peer& peer, const json& j) {
    if (!activeRoom(peer, proto::op::leaveRoom)) return;
    // Anything but a plain true means the place is given up.
    bool keep = j.contains("keep") && j["keep"].is_boolean() && j["keep"].get<bool>();
    // Tells leavePlace that the connection is fine, so observers of a kept place see left instead
    // of dropped.
    leavePlace(peer.session, keep, false);
    send(peer, make({{"op", proto::op::roomLeft}}));
  }

  void setProperties(Peer& peer, const json& j) {
    std::string_view opName = proto::op::setProperties;
    Room* room = activeRoom(peer, opName);
    if (!room) return;
    if (!j.contains("properties") || !j["properties"].is_object())
      return refuse(peer, opName, proto::code::badMessage, "properties must be an object");
    // null removes a property; anything else must be an integer or a text.
    proto::Properties set;
    std::vector<std::string> removed;
    // Values to set are gathered apart from the nulls, so that readProperties can check their
    // names and kinds.
    json values = json::object();
    for (const auto& [name, value] : j["properties"].items()) {
      if (value.is_null()) {
        if (name.empty() || name.size() > proto::kMaxNameBytes)
          return refuse(peer, opName, proto::code::badMessage, "property names are 1..64 bytes");
        removed.push_back(name);
      } else {
        values[name] = value;
      }
    }
    std::string error;
    if (!proto::readProperties(values, set, &error))
      return refuse(peer, opName, proto::code::badMessage, error);
    // Makes the change conditional on the present values, where null means the property must be
    // absent. If two players send expected {"turn": 3} to set turn 4, the first succeeds and the
    // second finds 4 and gets expectationFailed.
    if (j.contains("expected")) {
      const json& expected = j["expected"];
      if (!expected.is_object())
        return refuse(peer, opName, proto::code::badMessage, "expected must be an object");
      for (const auto& [name, value] : expected.items()) {
        auto it = room->properties.find(name);
        bool same = value.is_null()
                        ? it == room->properties.end()
                        : it != room->properties.end() && proto::toJson(it->second) == value;
        if (!same)
          return refuse(peer, opName, proto::code::expectationFailed,
                        "property " + name + " differs");
      }
    }
    // Works on a copy, so a refusal leaves the room as it was. The limit is tested after removals:
    // a room at the limit can swap one property for another in one message.
    proto::Properties next = room->properties;
    for (auto& [name, value] : set) next[name] = value;
    for (const auto& name : removed) next.erase(name);
    if (next.size() > settings.maxRoomProperties)
      return refuse(peer, opName, proto::code::roomLimit, "too many properties");
    room->properties = std::move(next);
    // Order matters: relisted() sends room.listed, which relist() has to renew first.
    relist(*room);
    relisted(*room);
    // The observer gets the values set, not the names removed.
    if (observer) observer->propertiesSet(room->seq, room->member(peer.session)->actor, set);
    json changed = proto::writeProperties(set);
    // Removed properties go out as null, the same form the request uses.
    for (const auto& name : removed) changed[name] = nullptr;
    // The sender gets this too, as its confirmation.
    broadcast(*room, make({{"op", proto::op::propertiesChanged},
                           {"from", room->member(peer.session)->actor},
                           {"properties", std::move(changed)}}));
  }

  void setRoomFlags(Peer& peer, const json& j) {
    std::string_view opName = proto::op::setRoomFlags;
    Room* room = activeRoom(peer, opName);
    if (!room) return;
    // Both keys are checked before either is applied, so a bad "visible" does not leave "open"
    // changed.
    for (const char* key : {"open", "visible"})
      if (j.contains(key) && !j[key].is_boolean())
        return refuse(peer, opName, proto::code::badMessage,
                      std::string(key) + " must be true or false");
    // A missing key keeps the present value.
    room->open = j.value("open", room->open);
    room->visible = j.value("visible", room->visible);
    relisted(*room);
    broadcast(
        *room,
        make({{"op", proto::op::roomFlags}, {"open", room->open}, {"visible", room->visible}}));
  }

  void call(Peer& peer, const json& j) {
    std::string_view opName = proto::op::call;
    Room* room = activeRoom(peer, opName);
    if (!room) return;
    auto target = j.contains("target") && j["target"].is_string()
                      ? proto::targetFromText(j["target"].get_ref<const std::string&>())
                      : std::nullopt;
    if (!target)
      return refuse(peer, opName, proto::code::badMessage,
                    "target must be all, others, allKept or othersKept");
    if (!j.contains("name") || !validName(j["name"]))
      return refuse(peer, opName, proto::code::badMessage, "name must be a text of 1..64 bytes");
    // Missing args are sent on as an empty list.
    const json& args = j.contains("args") ? j["args"] : json::array();
    if (!args.is_array())
      return refuse(peer, opName, proto::code::badMessage, "args must be a list");
    // dump() gives the name with quotes and escapes for the outgoing text, while the bare name
    // goes to the observer.
    relay(peer, *room, *target, j["name"].dump(), args.dump(),
          j["name"].get_ref<const std::string&>(), &args);
  }

  // A call in plain form (plain_call.h), relayed without building its JSON. False, having
  // done nothing, when the full reading must answer it (not in a room, a bad target or name).
  bool plainCall(Peer& peer, const PlainCall& c) {
    Session* s = peer.session;
    Member* m = s->room ? s->room->member(s) : nullptr;
    auto target = proto::targetFromText(c.target);
    // No answer is sent here: dispatch goes on to parse the text in full, and call() sends the
    // proper refusal.
    if (!m || !m->active || !target || c.name.empty() || c.name.size() > proto::kMaxNameBytes)
      return false;
    // The name is put between quotes as it stands, so this relies on readPlainCall accepting just
    // names that need no JSON escapes.
    std::string nameJson;
    nameJson.reserve(c.name.size() + 2);
    nameJson += '"';
    nameJson += c.name;
    nameJson += '"';
    relay(peer, *s->room, *target, nameJson, c.args, c.name, nullptr);
    return true;
  }

  // Sends a checked call to its target with the sender's actor number; `args` is the parsed
  // form of `argsJson` when there is one (else it is parsed only for a watcher that wants it).
  void relay(Peer& peer, Room& room, proto::Target target, std::string_view nameJson,
             std::string_view argsJson, std::string_view name, const json* args) {
    int actor = room.member(peer.session)->actor;
    // Built by hand: this is the service's busiest message.
    std::string text;
    // The fixed parts take 37 bytes, leaving room for a three-digit actor number; a longer one
    // merely lets the string grow.
    text.reserve(40 + nameJson.size() + argsJson.size());
    text += R"({"op":"call","from":)";
    text += std::to_string(actor);
    text += R"(,"name":)";
    text += nameJson;
    text += R"(,"args":)";
    text += argsJson;
    text += '}';
    // Checked before the broadcast, so a refused call reaches nobody. The byte limit is 262144:
    // with 262000 kept, a text of 144 bytes still fits and one of 145 does not. Calls that are not
    // kept pass either way.
    if (proto::isKept(target) && (room.kept.size() >= settings.maxKeptCalls ||
                                  room.keptBytes + text.size() > kMaxKeptBytesPerRoom))
      return refuse(peer, proto::op::call, proto::code::roomLimit, "the room keeps no more calls");
    auto message = std::make_shared<const std::string>(std::move(text));
    broadcast(room, message, proto::includesSender(target) ? nullptr : peer.session);
    if (proto::isKept(target)) {
      // The size is added before the message is moved away in the next line.
      room.keptBytes += message->size();
      room.kept.push_back({actor, target, std::move(message)});
    }
    // Asked first, because a plain call would otherwise have to be parsed for an observer that
    // ignores it.
    if (observer && observer->wantsCalls(room.seq)) {
      if (args) return observer->called(room.seq, actor, name, *args);
      observer->called(room.seq, actor, name, json::parse(argsJson));
    }
  }

  void dispatch(Peer& peer, std::string_view text) {
    // The busiest message, a call, mostly comes in plain form and skips the JSON tree.
    if (peer.session)
      if (auto plain = readPlainCall(text); plain && plainCall(peer, *plain)) return;
    // With exceptions turned off, malformed JSON comes back as a discarded value, tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("op") || !j["op"].is_string())
      return refuse(peer, "", proto::code::badMessage, "a message is a JSON object with an op");
    const std::string& opName = j["op"].get_ref<const std::string&>();
    // Answered even before hello, so a connection without a session can stay alive.
    if (opName == proto::op::ping) return send(peer, make({{"op", proto::op::pong}}));
    if (opName == proto::op::hello) return hello(peer, j);
    // The handlers below use peer.session without testing it; this line is what lets them.
    if (!peer.session) return refuse(peer, opName, proto::code::helloFirst, "say hello first");
    if (opName == proto::op::call) return call(peer, j);
    if (opName == proto::op::joinLobby) return joinLobby(peer, j);
    if (opName == proto::op::leaveLobby) {
      peer.lobby = nullptr;
      return send(peer, make({{"op", proto::op::lobbyLeft}}));
    }
    if (opName == proto::op::createRoom) return createRoom(peer, j);
    if (opName == proto::op::joinRoom) return joinRoom(peer, j, false);
    if (opName == proto::op::rejoinRoom) return joinRoom(peer, j, true);
    if (opName == proto::op::joinRandom) return joinRandom(peer, j);
    if (opName == proto::op::leaveRoom) return leaveRoom(peer, j);
    if (opName == proto::op::setProperties) return setProperties(peer, j);
    if (opName == proto::op::setRoomFlags) return setRoomFlags(peer, j);
    refuse(peer, opName, proto::code::badMessage, "unknown op");
  }

  // Token bucket: true when the message may be handled.
  bool admit(Peer& peer, std::int64_t now) {
    // At 50 messages a second, 100 ms since the last message bring 5 tokens; the sum is capped at
    // burstMessages. Time counts once because lastRefill moves on refusals too.
    double refill = double(now - peer.lastRefill) * settings.messagesPerSecond / 1000.0;
    peer.lastRefill = now;
    peer.tokens = std::min<double>(settings.burstMessages, peer.tokens + refill);
    if (peer.tokens >= 1) {
      peer.tokens -= 1;
      peer.refusedInRow = 0;
      return true;
    }
    return false;
  }

  // Forgets the peer and closes its connection; its player keeps its place as on a drop.
  void drop(PeerId id, std::string_view code) {
    auto it = peers.find(id);
    if (it == peers.end()) return;
    spdlog::info("rooms: closing connection {}: {}", id, code);
    send(it->second, make({{"op", proto::op::bye}, {"code", code}}));
    // Copied because detachPeer frees the peer and makes the iterator invalid. The peer is gone
    // before end(), so a detach that follows finds nothing to do.
    PeerLink* link = it->second.link;
    detachPeer(it);
    link->end();
  }

  void detachPeer(std::unordered_map<PeerId, Peer>::iterator it) {
    Session* s = it->second.session;
    peers.erase(it);
    if (!s) return;
    // Cleared before the place is given up; otherwise forgetIfUnused would take the session for
    // connected and keep it.
    s->peer = 0;
    if (s->room)
      leavePlace(s, true);  // forgets the session when the place is not kept
    else
      forgetIfUnused(s);
  }
};

// The settings are kept twice: the hub's copy serves receive and tick, the state's serves the
// handlers. The copy is made first, as the parameter is moved from afterwards.
RoomHub::RoomHub(RoomSettings settings, Clock clock)
    : state_(std::make_unique<State>()), settings_(settings) {
  state_->settings = std::move(settings);
  state_->clock = std::move(clock);
}

// Defined here because State is complete just in this file, and unique_ptr needs the full type to
// delete it.
RoomHub::~RoomHub() = default;

// Keeps the link's address, so the link must live until detach is called or the hub ends it. The
// peer starts with a full bucket and may send a whole burst at once.
PeerId RoomHub::attach(PeerLink& link) {
  PeerId id = state_->nextPeer++;
  Peer& peer = state_->peers[id];
  peer.id = id;
  peer.link = &link;
  peer.lastHeard = peer.lastRefill = state_->clock();
  peer.tokens = settings_.burstMessages;
  return id;
}

void RoomHub::receive(PeerId id, std::string_view text) {
  auto it = state_->peers.find(id);
  // Messages may still come in for a connection the hub has dropped; they are ignored.
  if (it == state_->peers.end()) return;
  Peer& peer = it->second;
  ++state_->messages;
  std::int64_t now = state_->clock();
  // Set even for messages that are then refused, so a flooding client is not taken for idle.
  peer.lastHeard = now;
  if (!state_->admit(peer, now)) {
    // One answer when refusing starts; a client that keeps flooding is disconnected.
    if (peer.refusedInRow++ == 0)
      state_->refuse(peer, "", roomproto::code::rateLimited, "too many messages; slow down");
    // With floodCloseCount 100 the hundredth refusal in a row closes the connection; one admitted
    // message resets the count. drop() frees the peer, so nothing may use it after this.
    if (peer.refusedInRow >= settings_.floodCloseCount) state_->drop(id, roomproto::code::flooding);
    return;
  }
  // Comes after admit(), so an oversized message costs a token as well.
  if (text.size() > settings_.maxMessageBytes)
    return state_->refuse(
        peer, "", roomproto::code::tooLarge,
        "messages are at most " + std::to_string(settings_.maxMessageBytes) + " bytes");
  state_->dispatch(peer, text);
}

// For a connection that has already ended: no bye is sent. An unknown id, as after drop(), does
// nothing.
void RoomHub::detach(PeerId id) {
  auto it = state_->peers.find(id);
  if (it != state_->peers.end()) state_->detachPeer(it);
}

void RoomHub::tick() {
  std::int64_t now = state_->clock();
  // Ids are gathered first because drop() erases from the map being walked. At a timeout of 30
  // seconds, 30000 ms of silence is still allowed and 30001 is not.
  std::vector<PeerId> idle;
  for (const auto& [id, peer] : state_->peers)
    if (now - peer.lastHeard > std::int64_t(settings_.idleTimeoutSeconds) * 1000)
      idle.push_back(id);
  for (PeerId id : idle) state_->drop(id, roomproto::code::idle);
  // Gathered first for the same reason: removeMember can erase the session from this map.
  std::vector<Session*> expired;
  for (const auto& [token, s] : state_->sessions)
    if (s->room) {
      // Not null, since a session with a room has an entry among its members.
      Member* m = s->room->member(s.get());
      if (!m->active && m->deadline <= now) expired.push_back(s.get());
    }
  // Removing one session leaves the other pointers valid: a room is destroyed only once it has no
  // members, so none of the remaining sessions can be in it.
  for (Session* s : expired) state_->removeMember(s->room, s);
}

// Not owned; null turns observing off.
void RoomHub::observe(RoomObserver* observer) { state_->observer = observer; }

// Rooms that exist already are not announced here; the watcher hears of one at its next change.
void RoomHub::watchListings(ListingWatcher* watcher) { state_->listings = watcher; }

HubStats RoomHub::stats() const {
  // The session count includes players who are away but keep a place.
  return {state_->peers.size(), state_->sessions.size(), state_->roomCount, state_->messages};
}

}  // namespace roomservice
