/*
 * Resets the static match settings to their defaults, fills them for a training or tutorial match,
 * and maps a CPU deck string back to its training difficulty.
 */
#include "client/match/game_mode_script.h"

namespace quorlin {

void GameModeScript::reset() {
  isMultiplayer = true;
  gameMode = 0;
  arenaType = 0;
  arenaId = 0;
  draftDeck.clear();
  cpuName.clear();
  cpuDeck.clear();
  cpuElo = 0;
  cpuID = 0;
  stageNum = 0;
  worldNum = 0;
  stagePrizeT.clear();
  stagePrizeV = 0;
}

std::int32_t trainingDifficultyOf(std::string_view cpuDeck) {
  // The whole text must match: the deck starting "1,4,7" gives 1, but the same cards in another
  // order give -1.
  for (std::size_t d = 0; d < kTrainingDecks.size(); ++d)
    if (kTrainingDecks[d] == cpuDeck) return static_cast<std::int32_t>(d);
  return -1;
}

void StartTraining(std::int32_t difficulty) {
  GameModeScript::isMultiplayer = false;
  GameModeScript::cpuName = "ENEMY";
  if (difficulty == -1) {
    GameModeScript::gameMode = kModeTutorial;
    GameModeScript::cpuDeck = std::string(kTutorialDeck);
    return;
  }
  GameModeScript::gameMode = kModeTraining;
  if (difficulty >= 0 && difficulty < static_cast<std::int32_t>(kTrainingDecks.size()))
    GameModeScript::cpuDeck = std::string(kTrainingDecks[difficulty]);
}

}  // namespace quorlin
