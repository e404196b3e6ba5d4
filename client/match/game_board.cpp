// GameScript: the board and the capture resolution of a placed card.
#include "client/catalogue/card.h"
#include "client/cpu/board_geometry.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/timer_script.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/animation.h"

namespace quorlin {

void GameScript::CheckPlayedCard(const Card& played, std::int32_t position) {
  startRoutine(resolution(played, position));
}

void GameScript::checkPosition(std::int32_t position) {
  startRoutine(checkPositionRoutine(position));
}

engine::Routine GameScript::checkPositionRoutine(std::int32_t position) {
  engine::log::debug("Checking position {}", position);
  ++checkingSide;
  // The placed card tests at once; every card captured after it waits first, so a chain
  // plays out link by link with the ownership of that moment.
  if (firstCardTaken) {
    firstCardTaken = false;
  } else {
    co_await engine::wait(0.4);
  }
  for (int test = 0; test < 4; ++test) checkSide(position, test);
  --checkingSide;
}

void GameScript::checkSide(std::int32_t position, int test) {
  const std::int32_t q = neighbourSlot(position, test);
  if (!q) return;
  CardScript* attacker = cardOnSlot(position);
  CardScript* defender = cardOnSlot(q);
  if (!attacker || !defender || attacker->isPlayer == defender->isPlayer) return;
  const SideTest& sides = kSideTests[test];
  if (!captures(attacker->card.stats[sides.attackerSide], attacker->card.pierce,
                defender->card.stats[sides.defenderSide], defender->card.armor))
    return;
  defender->eatedCard();
  checkPosition(q);
}

void GameScript::CheckFullChess() {
  for (std::int32_t p = 1; p <= kBoardSlots; ++p)
    if (!cardOnSlot(p)) return;
  isGameOver = true;
}

namespace {
void playMarker(engine::Node* marker) {
  if (!marker) return;
  if (auto* animation = marker->getComponent<engine::ui::Animation>()) animation->play();
}
}  // namespace

engine::Routine GameScript::resolution(Card played, std::int32_t position) {
  resolving = true;
  engine::log::debug("--- START CHECK CARD ---");
  startRoutine(FireParticleOnPlayed(played, position));
  if (CardScript* card = cardOnSlot(position)) {
    if (position == waterZone || position == waterZone1) {
      playMarker(marker(position == waterZone ? "WaterSlot" : "WaterSlot1"));
      card->WaterAbility();
    }
    if (position == fireZone || position == fireZone1) {
      playMarker(marker(position == fireZone ? "FireSlot" : "FireSlot1"));
      card->FireAbility();
    }
    if (std::int32_t h = card->HealCurseAbility(); h != 0)
      for (std::int32_t q : Utils::GetAdiacentSlots(position))
        if (CardScript* neighbour = cardOnSlot(q)) neighbour->AlterLife(h);
  }
  firstCardTaken = true;
  checkingSide = 0;
  checkPosition(position);

  co_await engine::wait(0.1);
  while (checkingSide > 0) {
    engine::log::debug("CheckingSide: {}", checkingSide);
    co_await engine::wait(0.4);
  }
  UpdatePoints();
  CheckFullChess();
  if (!isMultiplayer && PlayerHand && EnemyHand && PlayerHand->childCount() == 0 &&
      EnemyHand->childCount() == 0) {
    isGameOver = true;
    engine::log::info("Is Game Over");
  }
  resolving = false;
  if (isGameOver) {
    if (timerTurn) timerTurn->StopTimer();
    startRoutine(GameOverCoroutine());
  } else if (gameMode == kModeTutorial) {
    nextPhaseTutorial();
  } else {
    nextPhase();
  }
}

engine::Routine GameScript::FireParticleOnPlayed(Card played, std::int32_t position) {
  // Display only: reads the placed card's skills and shows its effects in turn.
  auto view = [this, position] { return cardOnSlot(position); };
  bool shown = false;
  if (played.GetSkillValue(skills::HEAL) > 0) {
    if (CardScript* c = view()) c->HealParticle();
    shown = true;
  }
  if (played.GetSkillValue(skills::CURSE) > 0) {
    if (CardScript* c = view()) c->CurseParticle();
    shown = true;
  }
  if (shown) co_await engine::wait(2.0);
  bool zoneShown = false;
  const bool onFire = position == fireZone || position == fireZone1;
  const bool onWater = position == waterZone || position == waterZone1;
  if (played.GetSkillValue(skills::FIRE) > 0 && onFire) {
    if (CardScript* c = view()) c->FireParticle();
    zoneShown = true;
  }
  if (played.GetSkillValue(skills::WATER) > 0 && onWater) {
    if (CardScript* c = view()) c->WaterParticle();
    zoneShown = true;
  }
  if (zoneShown) co_await engine::wait(1.5);
  if (played.GetSkillValue(skills::ARMOR) > 0)
    if (CardScript* c = view()) c->ArmorParticle();
  if (played.GetSkillValue(skills::PIERCE) > 0)
    if (CardScript* c = view()) c->PierceParticle();
  if (!shown && !zoneShown)
    if (CardScript* c = view()) c->PlayParticle();
}

}  // namespace quorlin
