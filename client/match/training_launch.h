// Opening a match against the CPU straight away: `quorlin --training D` (D = 0..3 a training
// difficulty, -1 the tutorial) sets the match settings as the lobby's training launcher does
// and loads the scene "Game". A profile that has no deck yet (a fresh install that never
// registered) gets the starter deck as "Deck0", so the player has cards to play.
#pragma once

#include <cstdint>

namespace quorlin {

// REQUIRES an App with the preference store and the scene manager (after makeClient).
void startTraining(std::int32_t difficulty);

}  // namespace quorlin
