/*
 * Scores the pairs of hand card and free slot and returns the best one. GetAIMove copies the
 * board, estimates the turns left and calls GetTheBestMove, which has GetCardScoreOnSlot rate a
 * pair after a capture look-ahead in checkPosition. The steps hand data on through members, so
 * setBoard must come before any of them. setBoard does not set movesLeft, which the score also
 * reads: a direct caller has to set it too.
 */
#include "client/cpu/ai2.h"

#include "engine/core/log.h"

namespace quorlin {

AI2& AI2::shared() {
  static AI2 chooser;
  return chooser;
}

void AI2::setBoard(const rules::Board& board, const std::array<std::int32_t, 4>& elementsFB) {
  board_ = board;
  elements = elementsFB;
  playerCardsCount = 0;
  botCardsCount = 0;
  boardFreeSlots.clear();
  for (int p = 1; p <= kBoardSlots; ++p) {
    if (!board_.at(p)) {
      boardFreeSlots.push_back(p);
    } else if (board_.at(p)->owner == rules::Side::player) {
      ++playerCardsCount;
    } else {
      ++botCardsCount;
    }
  }
}

std::array<std::int32_t, 2> AI2::GetAIMove(const std::vector<const Card*>& hand,
                                           const rules::Board& board,
                                           const std::array<std::int32_t, 4>& elementsFB) {
  setBoard(board, elementsFB);
  ++moves;
  engine::log::info("----------------- BOT MOVE #{} -----------------", moves);
  movesLeft = GetTurnLeft();
  // The cleared flag outlasts this decision: from the first even estimate on, later moves can also
  // earn the bonus for short-lived cards in GetCardScoreOnSlot, until reset().
  if (movesLeft % 2 == 0) {
    isLastMoveBot = false;
    engine::log::info("EVEN MOVES LEFT ---> TRY TO TAKE LAST MOVE");
  }
  return GetTheBestMove(hand, boardFreeSlots);
}

// Each free slot is one turn, and a card whose remaining life is above 0 but below the number of
// free slots adds another. With 4 free slots and cards of life 2 and 5, the estimate is 4 + 1 = 5.
std::int32_t AI2::GetTurnLeft() const {
  auto freeCount = static_cast<std::int32_t>(boardFreeSlots.size());
  std::int32_t estimate = freeCount;
  for (int p = 1; p <= kBoardSlots; ++p)
    if (const rules::BoardCard* c = board_.at(p); c && c->card.life > 0 && c->card.life < freeCount)
      ++estimate;
  engine::log::info("Turn Left: {}", estimate);
  return estimate;
}

std::array<std::int32_t, 2> AI2::GetTheBestMove(const std::vector<const Card*>& cards,
                                                const std::vector<std::int32_t>& freeSlots) {
  float best = -1000.f;
  std::array<std::int32_t, 2> move{10, 10};
  const Card* chosen = nullptr;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    for (std::int32_t slot : freeSlots) {
      float score = GetCardScoreOnSlot(*cards[i], slot);
      // The strict comparison keeps the first of equal scores, so ties go to the earlier hand card
      // and then to the lower slot.
      if (score > best) {
        best = score;
        move = {static_cast<std::int32_t>(i), slot};
        chosen = cards[i];
      }
    }
  }
  if (chosen) engine::log::info("BEST MOVE ---> {} on {} ---> {}", chosen->name, move[1], best);
  return move;
}

std::vector<std::int32_t> AI2::FindFreeAdiacentPos(std::int32_t position) const {
  std::vector<std::int32_t> sides;
  for (int test = 0; test < 4; ++test) {
    int q = neighbourSlot(position, test);
    // Testing q first keeps the board's edge from counting as a free side.
    if (q && !board_.at(q)) sides.push_back(kSideTests[test].attackerSide);
  }
  return sides;
}

// Captures chain: a card that changes side attacks its own neighbours at once, before the
// remaining directions are tested. The placed card counts as the chooser's (false), so flips go
// from true to false only; a slot flips at most once, which ends the recursion. The zone bonus
// applies to the placed card alone, not to the chained steps.
void AI2::checkPosition(std::int32_t position, const Card* card) {
  const Card& self = card ? *card : board_.at(position)->card;
  const bool attackerSim = card ? false : sim_[position];
  const std::int32_t bonus = card ? elementStat : 0;
  for (int test = 0; test < 4; ++test) {
    int q = neighbourSlot(position, test);
    const rules::BoardCard* other = board_.at(q);
    if (!other || sim_[q] == attackerSim) continue;
    const SideTest& sides = kSideTests[test];
    if (!captures(self.stats[sides.attackerSide], self.pierce,
                  other->card.stats[sides.defenderSide], other->card.armor, bonus))
      continue;
    ++cardTaken;
    sim_[q] = !sim_[q];
    checkPosition(q, nullptr);
  }
}

float AI2::GetCardScoreOnSlot(const Card& card, std::int32_t position) {
  cardTaken = 0;
  const std::vector<std::int32_t> freeSides = FindFreeAdiacentPos(position);
  const auto n = static_cast<std::int32_t>(freeSides.size());
  // The owners are rebuilt for each pair because the previous look-ahead leaves its flips in sim_.
  for (int p = 1; p <= kBoardSlots; ++p)
    sim_[p] = board_.at(p) && board_.at(p)->owner == rules::Side::player;

  std::int32_t e = 0;
  const char* zoneText = "";
  if (std::int32_t fire = card.GetSkillValue(skills::FIRE); fire > 0) {
    if (isFireZone(position)) {
      e = fire;
      zoneText = " (FIRE ON FIRE)";
    } else if (isWaterZone(position)) {
      e = -fire;
      zoneText = " (FIRE ON WATER)";
    }
  }
  if (std::int32_t water = card.GetSkillValue(skills::WATER); water > 0) {
    if (isFireZone(position)) {
      e = -water;
      zoneText = " (WATER ON FIRE)";
    } else if (isWaterZone(position)) {
      e = water;
      zoneText = " (WATER ON WATER)";
    }
  }
  // checkPosition reads the bonus from this member, so it has to be set before the look-ahead.
  elementStat = e;
  checkPosition(position, &card);

  float a = 0, l = 0;
  std::string captureText;
  if (cardTaken > 0) {
    if (traceScores) captureText = fmt::format(" TAKEN: {}", cardTaken);
    // In these late or losing positions each capture is worth 30, so 3 captures give 90. Otherwise
    // captures add a flat 1, however many there are, and the exposed sides weigh more.
    if ((playerCardsCount > botCardsCount && movesLeft < 7) || (n == 0 && movesLeft < 3) ||
        movesLeft <= 1) {
      a = 30.f * static_cast<float>(cardTaken);
      if (traceScores) captureText += " LOS";
    } else {
      a = 1.f;
    }
  } else if (!isLastMoveBot && card.life < movesLeft) {
    l = 1.f;
    if (playerCardsCount >= botCardsCount && movesLeft <= 2) l = 5.f;
    if (traceScores) captureText = fmt::format(" LASTT: {}{}", l, l == 5.f ? " CRIT" : "");
  }

  float d = 0;
  if (n > 0) {
    // Averages the sides that face empty slots, zone bonus included: sides 4 and 7 with e = 2 give
    // (6 + 9) / 2 = 7.5.
    float sum = 0;
    for (std::int32_t side : freeSides) sum += static_cast<float>(card.stats[side] + e);
    d = sum / static_cast<float>(n);
  }

  float score = a + d + l + 4.f * static_cast<float>(card.GetSkillValue(skills::ARMOR)) +
                4.f * static_cast<float>(card.GetSkillValue(skills::GROWTH)) -
                4.f * static_cast<float>(card.GetSkillValue(skills::WEAKNESS)) -
                4.f * static_cast<float>(card.GetSkillValue(skills::PIERCE));
  if (boardFreeSlots.size() > 2) score -= 2.f * static_cast<float>(card.rarity);
  // Life 1 costs 9 points, life 2 costs 6 and life 3 costs 3.
  if (card.life >= 1 && card.life <= 3) score -= static_cast<float>(12 - 3 * card.life);
  if (traceScores)
    engine::log::debug("{} on {} ---> {}{}{}", card.name, position, score, zoneText, captureText);
  return score;
}

}  // namespace quorlin
