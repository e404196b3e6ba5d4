/*
 * Converts between the room service's JSON and its C++ types: property maps in both directions,
 * and the two enums through tables of their wire names. The readers report bad input by their
 * return value, while the writers expect valid values.
 */
#include "protocol/room_messages.h"

namespace roomproto {

// Entries are merged into `out`, replacing equal names and keeping others. On failure the entries
// read before the bad one stay there, and `error` is written without a null check.
bool readProperties(const nlohmann::json& object, Properties& out, std::string* error) {
  if (!object.is_object()) return *error = "properties must be an object", false;
  for (const auto& [name, value] : object.items()) {
    if (name.empty() || name.size() > kMaxNameBytes)
      return *error = "property names are 1.." + std::to_string(kMaxNameBytes) + " bytes", false;
    if (value.is_number_integer())
      out[name] = value.get<std::int64_t>();
    else if (value.is_string())
      out[name] = value.get<std::string>();
    else
      return *error = "property " + name + " must be an integer or a string", false;
  }
  return true;
}

nlohmann::json toJson(const PropertyValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  return std::get<std::string>(value);
}

nlohmann::json writeProperties(const Properties& properties) {
  // Starts as an explicit object so that an empty map is written as {} and not as null.
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [name, value] : properties) object[name] = toJson(value);
  return object;
}

namespace {
// Positions must match the order of the enum's values, since both directions cast between index
// and enum.
constexpr std::string_view kTargets[] = {"all", "others", "allKept", "othersKept"};
constexpr std::string_view kLobbyTypes[] = {"default", "sql"};
}  // namespace

std::optional<Target> targetFromText(std::string_view text) {
  for (std::size_t i = 0; i < std::size(kTargets); ++i)
    if (kTargets[i] == text) return static_cast<Target>(i);
  return std::nullopt;
}

std::string_view targetText(Target target) { return kTargets[static_cast<int>(target)]; }

std::optional<LobbyType> lobbyTypeFromText(std::string_view text) {
  for (std::size_t i = 0; i < std::size(kLobbyTypes); ++i)
    if (kLobbyTypes[i] == text) return static_cast<LobbyType>(i);
  return std::nullopt;
}

std::string_view lobbyTypeText(LobbyType type) { return kLobbyTypes[static_cast<int>(type)]; }

}  // namespace roomproto
