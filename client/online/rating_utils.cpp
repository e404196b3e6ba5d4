/*
 * Forwards the screens' rating questions to the shared rules in the global ::Utils, keeping no
 * state; the two rating changes are also logged. The leading :: matters: without it each
 * same-named wrapper would call itself.
 */
#include "client/online/rating_utils.h"

#include "engine/core/log.h"
#include "protocol/rating.h"

namespace quorlin::Utils {

int GetRankFromElo(int elo) { return ::Utils::GetRankFromElo(elo); }

std::string GetEloRangeFromElo(int elo) { return ::Utils::GetEloRangeFromElo(elo); }

std::string GetBadgeFromRank(int rank) { return ::Utils::GetBadgeNameFromRank(rank); }

int GetEloAfterVictory(int vic, int los, int gameMode) {
  int result = ::Utils::GetEloAfterVictory(vic, los, gameMode);
  // The logged gain is computed from the winner's rating alone, the new rating from both.
  engine::log::info("eloGain: {} newElo: {}", ::Utils::EloGain(vic, gameMode), result);
  return result;
}

int GetEloAfterLose(int vic, int los, int gameMode) {
  int result = ::Utils::GetEloAfterLose(vic, los, gameMode);
  engine::log::info("eloLoss: {} newElo: {}", ::Utils::EloLoss(los, gameMode), result);
  return result;
}

bool checkEloRankChanged(int oldElo, int newElo) {
  return ::Utils::checkEloRankChanged(oldElo, newElo);
}

int GetWinGold(int myElo) { return ::Utils::GetWinGold(myElo); }

}  // namespace quorlin::Utils
