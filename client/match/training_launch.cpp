/*
 * Prepares a CPU match: deck and settings are written before the scene is loaded, so the match
 * finds both when it starts.
 */
#include "client/match/training_launch.h"

#include "client/catalogue/collection_strings.h"
#include "client/match/game_mode_script.h"
#include "client/profile/profile_keys.h"
#include "engine/scene/scene_manager.h"

namespace quorlin {

void startTraining(std::int32_t difficulty) {
  if (profile::read(profile::keys::Deck0).empty())
    profile::writePlain(profile::keys::Deck0, Utils::DefaultDeck());
  StartTraining(difficulty);
  engine::scenes().loadScene("Game");
}

}  // namespace quorlin
