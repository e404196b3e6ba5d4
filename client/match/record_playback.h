// The record of an online match (protocol/match_record.h) waiting to be played on the match
// screen: `quorlin --replay FILE` sets it and opens "Game", whose start plays it
// (GameScript::PlayRecord, game_replay.cpp) instead of a match: the creator of the room as
// the local side, each placement after its pause, each resolved and shown by the screen's own
// routines. Process-wide, like GameModeScript; reset() for test fixtures.
#pragma once

#include <optional>

#include "protocol/match_record.h"

namespace quorlin {

struct RecordPlayback {
  // Seconds between one placement's end and the next placement.
  static constexpr double kNormalPause = 1.5;
  static constexpr double kFastPause = 0.3;

  static void set(matchrecord::RoomRecord record, double pause, bool quitAtEnd);
  static bool pending();
  // The record to play, taken out (nullopt when none is set).
  static std::optional<matchrecord::RoomRecord> take();
  static double pause();
  static bool quitAtEnd();
  static void reset();
};

// Sets the record and loads "Game". REQUIRES an App with the scene manager (after makeClient).
void startReplay(matchrecord::RoomRecord record, bool fast, bool quitAtEnd);

}  // namespace quorlin
