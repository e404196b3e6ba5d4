// The client's rating helpers: the rank bands, rating steps and win gold of a match, as the
// `Utils` helpers the screens call. They hand over to the rules shared with the game server
// (protocol/rating.h), so client and server can never disagree; the client adds the log
// lines of a rating change. Any int32 input is accepted.
#pragma once

#include <string>

namespace quorlin::Utils {

// Rank 0..21; below 100 (negative included) is 0, 40000 and above is 21.
int GetRankFromElo(int elo);
// "0 - 100" .. "40000 - 50000".
std::string GetEloRangeFromElo(int elo);
// The badge sprite of a rank: "star_yellow", "star_blue", "star_pink", "star_black" or
// "star_white".
std::string GetBadgeFromRank(int rank);
// The winner's new rating (logs "eloGain: " + gain + " newElo: " + result).
int GetEloAfterVictory(int vic, int los, int gameMode);
// The loser's new rating, never below 0 (logs "eloLoss: " + loss + " newElo: " + result).
int GetEloAfterLose(int vic, int los, int gameMode);
bool checkEloRankChanged(int oldElo, int newElo);
// Gold of a ranked victory at this rating: 5 * rank + 20.
int GetWinGold(int myElo);

}  // namespace quorlin::Utils
