// The record of one online match as the room service saw it: the two players as they named
// themselves ("SendIDInfo"), the game mode ("C1"), the zones ("zones"), the toss
// ("TossResult"), every accepted placement in order ("SendPlayedCardInfos"), the pauses,
// surrenders, departures and returns with their times, the victory claim ("win") and how the
// room ended. The room service writes it, the game server stores it and checks reports
// against it, and the replays read it. Its JSON form is the file `quorlin-server
// export-match` writes.
//
// Sides are the players' `whoAmI`: 0 the room's creator, 1 the player who joined. Times are
// milliseconds since the room was created, on the room service's clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace matchrecord {

struct RecordPlayer {
  std::int32_t account = -1;  // -1 until its identity message arrived
  std::string name;
  std::int32_t rating = 0;  // as the player sent it
  bool operator==(const RecordPlayer&) const = default;
};

// One accepted placement; card and slot -1 for a turn passed without a card.
struct RecordPlacement {
  int side = 0;
  std::int32_t card = -1;
  std::int32_t slot = -1;
  bool lastCard = false;
  std::int32_t move = 0;
  std::int64_t atMs = 0;
  bool operator==(const RecordPlacement&) const = default;
};

// What else happened to a side, in order.
enum class Happening : std::uint8_t {
  paused,     // "EnemyPausedGame"
  resumed,    // "EnemyResumedGame"
  surrender,  // "SendSurrender"
  dropped,    // its connection broke: it keeps its place for the room's keep time
  left,       // it left the room keeping its place
  gone,       // its place is given up (left for good, or the keep time ran out)
  returned,   // it entered the room again
  claimedWin  // it set "win"
};

struct RecordHappening {
  Happening what = Happening::paused;
  int side = 0;
  std::int64_t atMs = 0;
  bool operator==(const RecordHappening&) const = default;
};

// How a room's match ended. `board` is the board's verdict as the rules core gives it after
// the last placement (a full board or the last card: see rules/record_replay.h); the others
// are what the room shows when the winner claimed the victory.
enum class EndReason : std::uint8_t {
  none,          // the room closed (or the record was taken) with no victory claimed
  surrender,     // the loser sent "SendSurrender"
  departure,     // the loser left the room
  pauseBudget,   // the loser stayed in the background for the whole pause budget
  rejoinBudget,  // the loser's connection broke and it did not come back
  fullBoard,
  lastCard,
};

struct RoomRecord {
  std::string id;  // unique to this match (a room name comes back in later matches)
  std::string room;
  std::int64_t openedAt = 0;  // when the room was created, seconds since 1970 (UTC)
  std::int32_t mode = 0;      // "C1": 0 ranked, 1 arena
  std::array<RecordPlayer, 2> players;
  std::array<std::int32_t, 4> zones{};  // water, fire, water, fire; 0 until published
  int starting = -1;                    // the toss: the side that begins, -1 until it came
  std::vector<RecordPlacement> placements;
  std::vector<RecordHappening> happenings;
  EndReason end = EndReason::none;
  int winner = -1;  // the side that claimed the victory, -1 when none did
  std::int64_t endedMs = 0;
  bool closed = false;  // the room is gone: nothing more will be added

  bool operator==(const RoomRecord&) const = default;
};

std::string_view endReasonText(EndReason reason);
std::optional<EndReason> endReasonFromText(std::string_view text);
std::string_view happeningText(Happening what);

// The record's JSON form (an object; names as in the fields above).
nlohmann::ordered_json toJson(const RoomRecord& record);
// Reads the JSON form. nullopt and `error` set when a field is missing, of the wrong kind or
// out of range (a side other than 0 or 1, an unknown reason); unknown fields are ignored.
std::optional<RoomRecord> fromJson(const nlohmann::json& json, std::string* error);
// The same from a text; a text that is no JSON is refused the same way.
std::optional<RoomRecord> parseRecord(std::string_view text, std::string* error);

}  // namespace matchrecord
