// The room service's wire: JSON objects, one per WebSocket text message, each with an "op"
// naming what it is. Client and service both build and read them with the names and helpers
// here; docs/room-service.md describes every message and its fields.
//
// Property values are 64-bit integers or texts (what lobby filters compare); remote call
// arguments are any JSON array, relayed as sent with the sender's actor number added by the
// service.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace roomproto {

using PropertyValue = std::variant<std::int64_t, std::string>;
using Properties = std::map<std::string, PropertyValue, std::less<>>;

// Reads a JSON object of integer or string values. False with `error` set for anything
// else (a float, a bool, a nested value, a name longer than kMaxNameBytes).
bool readProperties(const nlohmann::json& object, Properties& out, std::string* error);
nlohmann::json writeProperties(const Properties& properties);
nlohmann::json toJson(const PropertyValue& value);

// Delivery targets of a remote call. Kept calls stay in the room and are delivered again,
// in sending order, to every player who enters or re-enters it later.
enum class Target { all, others, allKept, othersKept };
std::optional<Target> targetFromText(std::string_view text);
std::string_view targetText(Target target);
inline bool isKept(Target t) { return t == Target::allKept || t == Target::othersKept; }
inline bool includesSender(Target t) { return t == Target::all || t == Target::allKept; }

// Lobby kinds: "default" matches random joins by equal properties, "sql" by a filter text.
enum class LobbyType { standard, sql };
std::optional<LobbyType> lobbyTypeFromText(std::string_view text);
std::string_view lobbyTypeText(LobbyType type);

// Longest room, lobby, property and call names, and version texts, in bytes.
inline constexpr std::size_t kMaxNameBytes = 64;

// "op" values. Client to service:
namespace op {
inline constexpr std::string_view hello = "hello";  // version, optional session
inline constexpr std::string_view joinLobby = "joinLobby";
inline constexpr std::string_view leaveLobby = "leaveLobby";
inline constexpr std::string_view createRoom = "createRoom";
inline constexpr std::string_view joinRoom = "joinRoom";
inline constexpr std::string_view rejoinRoom = "rejoinRoom";
inline constexpr std::string_view joinRandom = "joinRandom";
inline constexpr std::string_view leaveRoom = "leaveRoom";
inline constexpr std::string_view setProperties = "setProperties";
inline constexpr std::string_view setRoomFlags = "setRoomFlags";
inline constexpr std::string_view call = "call";
inline constexpr std::string_view ping = "ping";
// Service to client:
inline constexpr std::string_view welcome = "welcome";
inline constexpr std::string_view lobbyJoined = "lobbyJoined";
inline constexpr std::string_view lobbyLeft = "lobbyLeft";
inline constexpr std::string_view roomCreated = "roomCreated";
inline constexpr std::string_view roomJoined = "roomJoined";
inline constexpr std::string_view joinFailed = "joinFailed";
inline constexpr std::string_view playerEntered = "playerEntered";
inline constexpr std::string_view playerLeft = "playerLeft";
inline constexpr std::string_view roomLeft = "roomLeft";
inline constexpr std::string_view propertiesChanged = "propertiesChanged";
inline constexpr std::string_view roomFlags = "roomFlags";
// "call" is also the op of a delivered call, with "from" added.
inline constexpr std::string_view error = "error";
inline constexpr std::string_view pong = "pong";
inline constexpr std::string_view bye = "bye";  // the service ends the connection; "code" says why
}  // namespace op

// "code" values of "joinFailed", "error" and "bye".
namespace code {
inline constexpr std::string_view noMatch = "noMatch";          // random join found no room
inline constexpr std::string_view badFilter = "badFilter";      // the filter does not parse
inline constexpr std::string_view unknownRoom = "unknownRoom";  // no room of that name
inline constexpr std::string_view roomFull = "roomFull";
inline constexpr std::string_view roomClosed = "roomClosed";
inline constexpr std::string_view nameTaken = "nameTaken";  // create: the name is in use
inline constexpr std::string_view noPlace = "noPlace";      // rejoin: no kept place there
inline constexpr std::string_view notInLobby = "notInLobby";
inline constexpr std::string_view notInRoom = "notInRoom";
inline constexpr std::string_view alreadyInRoom = "alreadyInRoom";
inline constexpr std::string_view badMessage = "badMessage";  // not JSON, or fields wrong
inline constexpr std::string_view tooLarge = "tooLarge";
inline constexpr std::string_view rateLimited = "rateLimited";
inline constexpr std::string_view helloFirst = "helloFirst";
inline constexpr std::string_view badVersion = "badVersion";
inline constexpr std::string_view unknownSession = "unknownSession";
inline constexpr std::string_view expectationFailed = "expectationFailed";  // setProperties
inline constexpr std::string_view roomLimit = "roomLimit";  // too many rooms, kept calls, ...
inline constexpr std::string_view idle = "idle";            // bye: nothing heard for too long
inline constexpr std::string_view flooding = "flooding";    // bye: refused messages piled up
inline constexpr std::string_view replaced = "replaced";    // bye: the session connected again
inline constexpr std::string_view shutdown = "shutdown";
}  // namespace code

}  // namespace roomproto
