#include "services/room-service/match_recorder.h"

#include <openssl/rand.h>

#include <algorithm>
#include <random>

namespace roomservice {

using matchrecord::EndReason;
using matchrecord::Happening;
using nlohmann::json;

struct MatchRecorder::Recording {
  matchrecord::RoomRecord record;
  std::int64_t openedMs = 0;
  std::int32_t moves = 0;  // the move count both clients hold
};

namespace {

// A match has at most 30 placements (15 cards a side) and a few dozen pauses and returns; a
// client that sends more cannot grow the record beyond these.
constexpr std::size_t kMaxPlacements = 64;
constexpr std::size_t kMaxHappenings = 256;

std::string newRecordId() {
  unsigned char bytes[8];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) id += kHex[b >> 4], id += kHex[b & 15];
  return id;
}

std::optional<std::int32_t> intArg(const json& args, std::size_t i) {
  if (!args.is_array() || i >= args.size() || !args[i].is_number_integer()) return std::nullopt;
  const auto v = args[i].get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// "3,7,1,9" into four slots; nullopt for anything else.
std::optional<std::array<std::int32_t, 4>> zonesOf(const std::string& text) {
  std::array<std::int32_t, 4> zones{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (at >= text.size() || text[at] < '1' || text[at] > '9') return std::nullopt;
    zones[i] = text[at] - '0';
    at += 1;
    if (i < 3 && (at >= text.size() || text[at++] != ',')) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return zones;
}

// Why a side is away now: it left (departure) or its connection broke and it did not come
// back (rejoin budget; also when its kept place then ran out); nullopt while it is present.
std::optional<EndReason> absence(const matchrecord::RoomRecord& r, int side) {
  std::optional<Happening> last, before;
  for (const auto& h : r.happenings)
    if (h.side == side && (h.what == Happening::dropped || h.what == Happening::left ||
                           h.what == Happening::gone || h.what == Happening::returned))
      before = last, last = h.what;
  if (last == Happening::gone) last = before == Happening::dropped ? before : Happening::left;
  if (last == Happening::left) return EndReason::departure;
  if (last == Happening::dropped) return EndReason::rejoinBudget;
  return std::nullopt;
}

bool pausedNow(const matchrecord::RoomRecord& r, int side) {
  bool paused = false;
  for (const auto& h : r.happenings)
    if (h.side == side && h.what == Happening::paused)
      paused = true;
    else if (h.side == side && h.what == Happening::resumed)
      paused = false;
  return paused;
}

}  // namespace

MatchRecorder::MatchRecorder(Sink sink, Clock clock, std::function<std::int64_t()> wallSeconds)
    : sink_(std::move(sink)), clock_(std::move(clock)), wallSeconds_(std::move(wallSeconds)) {}

MatchRecorder::~MatchRecorder() = default;

MatchRecorder::Recording* MatchRecorder::find(std::uint64_t room, int actor, int* side) {
  auto it = rooms_.find(room);
  // Actors 1 and 2 are the creator and the joiner; a room of the game holds no more.
  if (it == rooms_.end() || actor < 1 || actor > 2) return nullptr;
  *side = actor - 1;
  return it->second.get();
}

void MatchRecorder::roomOpened(std::uint64_t room, std::string_view name,
                               const roomproto::Properties& properties) {
  auto mode = properties.find("C1");
  if (mode == properties.end() || !std::holds_alternative<std::int64_t>(mode->second)) return;
  auto r = std::make_unique<Recording>();
  r->record.id = newRecordId();
  r->record.room = std::string(name);
  r->record.openedAt = wallSeconds_();
  r->record.mode = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::get<std::int64_t>(mode->second), 0, INT32_MAX));
  r->openedMs = clock_();
  rooms_[room] = std::move(r);
}

void MatchRecorder::playerEntered(std::uint64_t room, int actor, bool rejoined) {
  int side = 0;
  Recording* r = find(room, actor, &side);
  if (!r || !rejoined) return;
  note(*r, Happening::returned, side);
}

void MatchRecorder::playerLeft(std::uint64_t room, int actor, Leaving how) {
  int side = 0;
  Recording* r = find(room, actor, &side);
  if (!r) return;
  const Happening what = how == Leaving::dropped ? Happening::dropped
                         : how == Leaving::left  ? Happening::left
                                                 : Happening::gone;
  note(*r, what, side);
}

void MatchRecorder::propertiesSet(std::uint64_t room, int actor, const roomproto::Properties& set) {
  int side = 0;
  Recording* r = find(room, actor, &side);
  if (!r) return;
  for (const auto& [name, value] : set) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text) continue;
    if (name == "zones" && side == 0 && r->record.zones[0] == 0) {
      if (auto zones = zonesOf(*text)) r->record.zones = *zones;
    } else if (name == "win" && *text == "1" && r->record.winner < 0) {
      // The claim is always kept: it decides the record.
      r->record.happenings.push_back({Happening::claimedWin, side, clock_() - r->openedMs});
      decide(*r, side);
    }
  }
}

void MatchRecorder::called(std::uint64_t room, int actor, std::string_view name, const json& args) {
  int side = 0;
  Recording* r = find(room, actor, &side);
  if (!r) return;
  matchrecord::RoomRecord& record = r->record;
  const std::int64_t at = clock_() - r->openedMs;
  if (name == "SendPlayedCardInfos") {
    auto card = intArg(args, 0), slot = intArg(args, 1), player = intArg(args, 3),
         move = intArg(args, 4);
    const bool last =
        args.is_array() && args.size() > 2 && args[2].is_boolean() && args[2].get<bool>();
    if (!card || !slot || !player || !move || *player != side || *move <= r->moves ||
        record.winner >= 0 || record.placements.size() >= kMaxPlacements)
      return;
    r->moves = *move;
    record.placements.push_back({side, *card, *slot, last, *move, at});
  } else if (name == "SendIDInfo") {
    auto id = intArg(args, 0), rating = intArg(args, 2);
    if (!id || !rating || args.size() < 2 || !args[1].is_string()) return;
    if (record.players[side].account >= 0) return;  // the first identity counts
    record.players[side] = {*id, args[1].get<std::string>(), *rating};
  } else if (name == "TossResult") {
    auto starting = intArg(args, 0);
    if (side == 0 && starting && (*starting == 0 || *starting == 1) && record.starting < 0)
      record.starting = *starting;
  } else if (name == "EnemyPausedGame" || name == "EnemyResumedGame") {
    note(*r, name == "EnemyPausedGame" ? Happening::paused : Happening::resumed, side);
  } else if (name == "SendSurrender") {
    note(*r, Happening::surrender, side);
  }
}

void MatchRecorder::note(Recording& r, Happening what, int side) {
  if (r.record.happenings.size() < kMaxHappenings)
    r.record.happenings.push_back({what, side, clock_() - r.openedMs});
}

// The victory claimed by `winner`: why, as far as the room shows it; a match the board
// decided keeps `none` here and gets its reason from the rules core where it is checked.
void MatchRecorder::decide(Recording& r, int winner) {
  matchrecord::RoomRecord& record = r.record;
  const int loser = 1 - winner;
  record.winner = winner;
  record.endedMs = clock_() - r.openedMs;
  const bool surrendered =
      std::any_of(record.happenings.begin(), record.happenings.end(),
                  [&](const auto& h) { return h.side == loser && h.what == Happening::surrender; });
  if (surrendered)
    record.end = EndReason::surrender;
  else if (auto away = absence(record, loser))
    record.end = *away;
  else if (pausedNow(record, loser))
    record.end = EndReason::pauseBudget;
  if (sink_) sink_(record);
}

void MatchRecorder::roomClosed(std::uint64_t room) {
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return;
  matchrecord::RoomRecord& record = it->second->record;
  record.closed = true;
  if (record.winner < 0) record.endedMs = clock_() - it->second->openedMs;
  // A room nobody played in (the creator alone until the bot fallback) is no match.
  if (sink_ && record.players[1].account >= 0) sink_(record);
  rooms_.erase(it);
}

}  // namespace roomservice
