/*
 * Writes room listings as JSON, reads them back, and decides whether a listing suits a random
 * join. Reading is strict: the first missing, mistyped or out-of-range field refuses the whole
 * listing and names that field in the error. The lenient readers textField and flagField instead
 * give the caller's fallback. Nothing here keeps state between calls.
 */
#include "services/room-service/room_listing.h"

#include <algorithm>

#include "services/room-service/room_filter.h"

namespace roomservice {

namespace proto = roomproto;
using json = nlohmann::json;

namespace {

// Bounds no hub of ours exceeds: the largest player limit the settings allow, the property
// counts of a room.
constexpr std::int64_t kMaxPlayers = 1000;
constexpr std::size_t kMaxListed = 1024;

// The limit counts bytes, not characters. On failure `out` keeps its old value.
bool nameField(const json& entry, const char* key, bool mayBeEmpty, std::string& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return false;
  const auto& text = it->get_ref<const std::string&>();
  if (text.size() > proto::kMaxNameBytes || (!mayBeEmpty && text.empty())) return false;
  out = text;
  return true;
}

// Both bounds are inclusive, and `high` must not be negative because it is cast to unsigned. On a
// false return `out` may already hold the out-of-range number.
bool integerField(const json& entry, const char* key, std::int64_t low, std::int64_t high,
                  std::int64_t& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return false;
  // Compared before the signed conversion, which would turn 18446744073709551615 into -1.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(high)) return false;
  out = it->get<std::int64_t>();
  return out >= low && out <= high;
}

bool readFlag(const json& entry, const char* key, bool& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

// A value of another type counts as missing: {"a": 5} read as text gives the fallback.
std::string textField(const json& object, const char* key, const std::string& fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool flagField(const json& object, const char* key, bool fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

bool matchesRandomJoin(const RoomListing& room, const RandomJoinTerms& terms) {
  if (!room.open || !room.visible || room.full()) return false;
  if (terms.maxPlayers > 0 && room.maxPlayers != terms.maxPlayers) return false;
  // Every expected property must be listed with an equal value; an empty set accepts any room.
  bool expected = std::all_of(terms.expected.begin(), terms.expected.end(), [&](const auto& kv) {
    auto it = room.listed.find(kv.first);
    return it != room.listed.end() && it->second == kv.second;
  });
  return expected && (!terms.filter || terms.filter->matches(room.listed));
}

// listingFromJson requires all of these keys, so a key renamed on one side only makes every
// listing refused.
json toJson(const RoomListing& l) {
  return {{"version", l.version},
          {"lobby", l.lobby},
          {"type", proto::lobbyTypeText(l.lobbyType)},
          {"room", l.name},
          {"seq", l.seq},
          {"maxPlayers", l.maxPlayers},
          {"players", l.players},
          {"open", l.open},
          {"visible", l.visible},
          {"listed", proto::writeProperties(l.listed)},
          {"created", l.created}};
}

// `error` must not be null, since any refusal writes to it; on success it is left alone.
std::optional<RoomListing> listingFromJson(const json& entry, std::string* error) {
  auto bad = [&](const char* what) {
    *error = std::string("listing: ") + what;
    return std::nullopt;
  };
  if (!entry.is_object()) return bad("not an object");
  RoomListing l;
  std::string type;
  std::int64_t seq = 0, maxPlayers = 0, players = 0;
  if (!nameField(entry, "version", false, l.version)) return bad("version");
  if (!nameField(entry, "lobby", true, l.lobby)) return bad("lobby");
  if (!nameField(entry, "type", false, type) || !proto::lobbyTypeFromText(type)) return bad("type");
  l.lobbyType = *proto::lobbyTypeFromText(type);
  if (!nameField(entry, "room", false, l.name)) return bad("room");
  if (!integerField(entry, "seq", 1, INT64_MAX, seq)) return bad("seq");
  if (!integerField(entry, "maxPlayers", 1, kMaxPlayers, maxPlayers)) return bad("maxPlayers");
  // Needs maxPlayers already read, as it is the upper bound: with maxPlayers 4, players 5 is
  // refused and 4 is a full room.
  if (!integerField(entry, "players", 0, maxPlayers, players)) return bad("players");
  if (!readFlag(entry, "open", l.open) || !readFlag(entry, "visible", l.visible))
    return bad("open/visible");
  if (!integerField(entry, "created", 0, INT64_MAX, l.created)) return bad("created");
  auto listed = entry.find("listed");
  std::string why;
  if (listed == entry.end() || !listed->is_object() || listed->size() > kMaxListed ||
      !proto::readProperties(*listed, l.listed, &why))
    return bad("listed");
  // The range checks above let these casts keep their values: seq is at least 1 and both counts
  // are at most 1000.
  l.seq = static_cast<std::uint64_t>(seq);
  l.maxPlayers = static_cast<int>(maxPlayers);
  l.players = static_cast<int>(players);
  return l;
}

}  // namespace roomservice
