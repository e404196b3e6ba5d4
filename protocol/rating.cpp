/*
 * Turns a rating into one of 22 ranks by a search in a sorted table of floors. The band text, the
 * mode 0 rating steps and the gold all follow from that rank, so moving a floor shifts all of them
 * together. The badge is chosen from a rank the caller passes in. No state is kept, so calls may
 * come in any order.
 */
#include "protocol/rating.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace Utils {
namespace {

// Lower bounds of ranks 1..21; rank 0 is everything below 100.
constexpr std::array<int, 21> kRankFloor = {100,   200,   300,   400,   500,   1000,  2000,
                                            3000,  4000,  5000,  6000,  7000,  8000,  9000,
                                            10000, 12500, 15000, 17500, 20000, 30000, 40000};

}  // namespace

int GetRankFromElo(int elo) {
  // Finds the first floor above the rating, so a rating equal to a floor already has that rank: 99
  // gives 0, 100 gives 1, 40000 gives 21.
  auto above = std::upper_bound(kRankFloor.begin(), kRankFloor.end(), elo);
  return static_cast<int>(above - kRankFloor.begin());
}

std::string GetEloRangeFromElo(int elo) {
  int rank = GetRankFromElo(elo);
  // Ranks 0 and 21 lack a floor on one side, and the table index would leave the array there. A
  // rating of 450 has rank 4 and gives "400 - 500".
  int from = rank == 0 ? 0 : kRankFloor[rank - 1];
  int to = rank == 21 ? 50000 : kRankFloor[rank];
  return std::to_string(from) + " - " + std::to_string(to);
}

std::string GetBadgeNameFromRank(int rank) {
  if (rank <= 4) return "star_yellow";
  if (rank <= 9) return "star_blue";
  if (rank <= 14) return "star_pink";
  if (rank < 20) return "star_black";
  return "star_white";
}

int EloGain(int elo, int gameMode) {
  if (gameMode != 0) return 5;
  int rank = GetRankFromElo(elo);
  if (rank <= 2) return 30;
  if (rank <= 6) return 20;
  if (rank <= 11) return 10;
  return 5;
}

int EloLoss(int elo, int gameMode) {
  if (gameMode != 0) return -3;
  int rank = GetRankFromElo(elo);
  if (rank <= 2) return -15;
  if (rank <= 6) return -10;
  if (rank <= 11) return -5;
  return -3;
}

int GetEloAfterVictory(int vic, int /*los*/, int gameMode) {
  // Widened so that a rating at the top of int32 saturates instead of wrapping.
  std::int64_t result = static_cast<std::int64_t>(vic) + EloGain(vic, gameMode);
  return static_cast<int>(std::min<std::int64_t>(result, std::numeric_limits<int>::max()));
}

int GetEloAfterLose(int /*vic*/, int los, int gameMode) {
  // The loss is already negative, hence the addition. In mode 0 a rating of 10 loses 15 and ends
  // at 0, not -5.
  std::int64_t result = static_cast<std::int64_t>(los) + EloLoss(los, gameMode);
  return static_cast<int>(std::max<std::int64_t>(result, 0));
}

bool checkEloRankChanged(int oldElo, int newElo) {
  return GetRankFromElo(oldElo) != GetRankFromElo(newElo);
}

int GetWinGold(int myElo) { return 5 * GetRankFromElo(myElo) + 20; }

}  // namespace Utils
