// GameScript: the CPU's turn and the board as the move chooser sees it.
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/match/timer_script.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "rules/board.h"

namespace quorlin {

namespace {

// The scripted CPU placements of the tutorial: tutorialTurn -> slot (always the first card).
std::int32_t tutorialCPUSlot(std::int32_t tutorialTurn) {
  switch (tutorialTurn) {
    case 2:
      return 5;
    case 4:
      return 7;
    case 6:
      return 1;
    case 8:
      return 3;
    case 10:
      return 9;
    default:
      return 0;
  }
}

}  // namespace

void GameScript::fillBoard(rules::Board& out, bool forPlayer) const {
  out.zones = {waterZone, fireZone, waterZone1, fireZone1};
  for (std::int32_t p = 1; p <= kBoardSlots; ++p) {
    const CardScript* card = cardOnSlot(p);
    if (!card) {
      out.slots[p].reset();
      continue;
    }
    const rules::Side owner =
        card->isPlayer != forPlayer ? rules::Side::player : rules::Side::enemy;
    // Assigning into a card already there keeps its buffers: snapshots are taken at every
    // placement, turn start and CPU decision.
    if (out.slots[p]) {
      out.slots[p]->card = card->card;
      out.slots[p]->owner = owner;
    } else {
      out.slots[p].emplace(rules::BoardCard{card->card, owner});
    }
  }
}

rules::Board GameScript::boardSnapshot(bool forPlayer) const {
  rules::Board snapshot;
  fillBoard(snapshot, forPlayer);
  return snapshot;
}

rules::Board& GameScript::shownBoard(bool forPlayer) {
  fillBoard(shown_.board, forPlayer);
  return shown_.board;
}

engine::Routine GameScript::CPUMakeMove() {
  co_await engine::wait(2.0);
  auto& random = engine::app().random();
  if (searchBot && random.range(0, 12) == 0) startRoutine(ShowEnemyEmote(random.range(0, 8)));

  std::vector<CardScript*> hand =
      enemyHandScript ? enemyHandScript->cards() : std::vector<CardScript*>{};
  std::array<std::int32_t, 2> move{10, 10};
  if (gameMode == kModeTutorial) {
    move = {0, tutorialCPUSlot(tutorialTurn)};
  } else {
    std::vector<const Card*> candidates;
    for (CardScript* card : hand) {
      card->isPlayer = false;
      candidates.push_back(&card->card);
    }
    move = chooser->GetAIMove(candidates, shownBoard(), elementsFB());
  }

  if (searchBot) {
    const bool quick =
        random.range(0, 10) > 1 ||
        (gameMode == kModeArena && GameModeScript::arenaType == kArenaTypeShortTurns);
    co_await engine::wait(quick ? random.range(2, 8) : random.range(5, 15));
  }

  // The hand as it stands after the thinking time.
  hand = enemyHandScript ? enemyHandScript->cards() : std::vector<CardScript*>{};
  if (move[0] < 0 || move[0] >= static_cast<std::int32_t>(hand.size()) || !slot(move[1]) ||
      cardOnSlot(move[1])) {
    engine::log::error("CPU move {} on {} is not playable", move[0], move[1]);
    passTurn();
    co_return;
  }
  CardScript* played = hand[move[0]];
  const std::int32_t id = played->card.id;
  engine::Node& view = played->node();
  // Out of the hand at once (so the hand counts right), off screen, freed a second later.
  view.setParent(*canvas);
  view.setLocalPosition({-3000, -3000});
  view.scene()->destroy(view, 1.0);
  if (timerTurn) timerTurn->StopTimer();
  SetCardDraggable(false);
  IDMove += 1;
  // The line every log reader knows names the hand index under "CardID"; the card itself
  // follows on its own line.
  engine::log::info("Move #{} CardID:{} pos:{}", IDMove, move[0], move[1]);
  engine::log::info("CPU plays card {} (hand index {}) on slot {}", id, move[0], move[1]);
  if (!matchEnded) SetCPUPlayedCard(id, move[1], false, IDMove);
}

}  // namespace quorlin
