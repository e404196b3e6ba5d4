// The rating rules: 22 rank bands, the fixed rating steps of a match by the player's own rank
// (ranked, game mode 0) or flat steps (any other mode), and the gold of a ranked victory.
// Pure functions, shared by the client and the game server; any int32 input is accepted.
#pragma once

#include <string>

namespace Utils {

// Rank 0..21 of a rating; below 100 (negative included) is 0, 40000 and above is 21.
int GetRankFromElo(int elo);
// The band's range text, "0 - 100" .. "40000 - 50000".
std::string GetEloRangeFromElo(int elo);
// Sprite name of a rank's badge: "star_" + "yellow", "blue", "pink", "black" or "white".
std::string GetBadgeNameFromRank(int rank);

// Rating gained by a victory (positive) and lost by a defeat (negative) at `elo` in `gameMode`.
int EloGain(int elo, int gameMode);
int EloLoss(int elo, int gameMode);

// The winner's new rating: vic + gain for vic's rank. `los` does not enter it.
int GetEloAfterVictory(int vic, int los, int gameMode);
// The loser's new rating: los + loss for los's rank, never below 0. `vic` does not enter it.
int GetEloAfterLose(int vic, int los, int gameMode);
// True when the two ratings lie in different ranks.
bool checkEloRankChanged(int oldElo, int newElo);
// Gold of a ranked victory: 5 * rank + 20.
int GetWinGold(int myElo);

}  // namespace Utils
