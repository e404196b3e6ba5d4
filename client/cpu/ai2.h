// AI2: the CPU's move chooser. Greedy and one move deep, it scores every pair (hand card,
// free slot) with a fixed formula - a look-ahead of the captures the placement would make,
// the strength of the sides left facing empty slots, the card's skills, its rarity and its
// remaining life - and takes the best pair. All arithmetic of the score is single precision.
//
// The chooser works on a copy of the rules core's board (rules::Board) and the core's capture
// rule; its look-ahead changes only its own simulated owners, never the match. The board's
// `player` side is the chooser's opponent, so a second chooser can play the other side of a
// match by flipping the owners of the board it is given.
//
// State: one process-wide chooser (AI2::shared()) keeps its counters for the application's
// lifetime, as the CPU opponent relies on (isLastMoveBot starts true and is only ever
// cleared); other instances keep their own. reset() is for test fixtures. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/catalogue/card.h"
#include "rules/board.h"

namespace quorlin {

class AI2 {
 public:
  // The process-wide chooser of the CPU opponent.
  static AI2& shared();

  // The move for `hand` (the CPU's cards in hand order; their owner is the CPU) on `board`:
  // [index of the chosen card in `hand`, chosen slot]. `elementsFB` = [fireZone, fireZone1,
  // waterZone, waterZone1]. REQUIRES a non-empty hand and a free slot; otherwise the answer
  // is [10, 10], which names no card and no slot.
  std::array<std::int32_t, 2> GetAIMove(const std::vector<const Card*>& hand,
                                        const rules::Board& board,
                                        const std::array<std::int32_t, 4>& elementsFB);

  // The steps of a decision, public for tests; they act on the board of the decision under
  // way (GetAIMove) or the one set with setBoard.
  void setBoard(const rules::Board& board, const std::array<std::int32_t, 4>& elementsFB);
  std::array<std::int32_t, 2> GetTheBestMove(const std::vector<const Card*>& cards,
                                             const std::vector<std::int32_t>& freeSlots);
  float GetCardScoreOnSlot(const Card& card, std::int32_t position);
  std::int32_t GetTurnLeft() const;
  std::vector<std::int32_t> FindFreeAdiacentPos(std::int32_t position) const;

  // Forgets everything, as at application start.
  void reset() { *this = AI2(); }

  // --- State (see the class comment) --------------------------------------------------
  std::int32_t moves = 0;
  std::int32_t movesLeft = 0;
  bool isLastMoveBot = true;
  std::int32_t playerCardsCount = 0;
  std::int32_t botCardsCount = 0;
  std::array<std::int32_t, 4> elements{};  // Fire, Fire, Water, Water
  std::vector<std::int32_t> boardFreeSlots;
  std::int32_t cardTaken = 0;
  std::int32_t elementStat = 0;
  // Writes the line of every scored pair to the log (debug level); the decision's own lines
  // are always written.
  bool traceScores = true;

 private:
  // The look-ahead of the evaluated card (`card` given, on empty slot p) or of the card on
  // slot p (a chained step).
  void checkPosition(std::int32_t position, const Card* card);
  bool isFireZone(std::int32_t p) const { return p == elements[0] || p == elements[1]; }
  bool isWaterZone(std::int32_t p) const { return p == elements[2] || p == elements[3]; }

  rules::Board board_;
  // isPlayerSim by slot: owned by the chooser's opponent during the look-ahead.
  std::array<bool, kBoardSlots + 1> sim_{};
};

}  // namespace quorlin
