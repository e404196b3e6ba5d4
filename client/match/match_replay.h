// Recorded matches and their replay through the rules core. A match played on the headless
// match screen is recorded as every event its views showed, with the virtual time it showed
// it at; the replay feeds the recorded draws and placements to a fresh rules::MatchState and
// checks that the core gives every event the screen showed, with the same values, in the
// same order and at the times the screen's routines play them (a chain link 0.4 s after the
// one before, a heal or curse 1.5 s after the placement, the end 0.1 s after the last link).
// This is what a server needs to check a reported match from its placements alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/match/headless_match.h"
#include "rules/board.h"
#include "rules/events.h"
#include "rules/match.h"

namespace quorlin {

struct PlayedEvent {
  rules::Event event;
  double time = 0;  // virtual seconds
};

struct RecordedMatch {
  std::string localDeck;
  std::string cpuDeck;
  rules::Zones zones;
  rules::Side starting = rules::Side::player;
  std::vector<PlayedEvent> events;
  bool finished = false;
  MatchOutcome outcome;  // the local side's view of the end
  rules::Board board;    // the board the screen ended on (the local side is Side::player)
};

// Plays one training match on `host` and records it; the recording runs 2 s past the end so
// heal and curse still landing then are in it.
RecordedMatch recordMatch(MatchHost& host, std::string_view localDeck, std::string_view cpuDeck,
                          LocalPlayer local);

// Replays `match` through the rules core. Empty when core and screen agree on every event;
// otherwise the first disagreement, in words.
std::string disagreementWithCore(const RecordedMatch& match);

}  // namespace quorlin
