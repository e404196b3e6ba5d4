// GameScript: the board and the capture resolution of a placed card. The rules core decides
// what a placement does (rules::apply); this file plays its events on the card views with the
// match's timings: zone effects and heal or curse at once (the life change lands 1.5 s later),
// each chain link 0.4 s after the one before, the turn passing 0.1 s after the last link.
#include "client/catalogue/card.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/match/timer_script.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/animation.h"
#include "rules/board.h"

namespace quorlin {

void GameScript::CheckPlayedCard(const Card& played, std::int32_t position) {
  startRoutine(resolution(played, position));
}

// Starts a routine of its own for the slot, so when one card captures two neighbours both branches
// of the chain run side by side.
void GameScript::checkPosition(std::int32_t position) {
  startRoutine(checkPositionRoutine(position));
}

engine::Routine GameScript::checkPositionRoutine(std::int32_t position) {
  engine::log::debug("Checking position {}", position);
  // Raised before the wait, so a link still sitting out its 0.4 s is counted and resolution does
  // not go on without it.
  ++checkingSide;
  // The placed card tests at once; every card captured after it waits first, so a chain
  // plays out link by link as the core resolved it.
  if (firstCardTaken) {
    // resolution sets this flag just before the first link; clearing it here makes the later links
    // of the same placement wait.
    firstCardTaken = false;
  } else {
    co_await engine::wait(0.4);
  }
  for (int test = 0; test < 4; ++test) checkSide(position, test);
  --checkingSide;
}

// Plays the capture that the core recorded from `position` towards one neighbour, if there is one;
// no stats are compared here. With captures 5 to 6 and 6 to 3 recorded, the link on 5 flips 6 and
// starts a link on 6, which flips 3 after its wait.
void GameScript::checkSide(std::int32_t position, int test) {
  const std::int32_t q = neighbourSlot(position, test);
  // Slot numbers start at 1, so 0 stands for no neighbour on that side.
  if (!q) return;
  for (const rules::Event& e : resolutionEvents) {
    if (e.kind != rules::EventKind::capture || e.from != position || e.slot != q) continue;
    if (CardScript* defender = cardOnSlot(q)) {
      defender->eatedCard();
      eventPlayed(e);
    }
    // Outside the check for a view, so the chain goes on from q even when no card view stands
    // there.
    checkPosition(q);
    return;
  }
}

void GameScript::CheckFullChess() {
  if (shownBoard().full()) isGameOver = true;
}

// Rebuilds shown_ from the card views and returns a reference to it. shownBoard refills the same
// board, so a later call of either overwrites what an earlier caller still holds.
rules::MatchState& GameScript::shownMatch() {
  rules::MatchState& state = shown_;
  // false keeps the sides as the local player sees them: a card with isPlayer set is owned by
  // Side::player. true would swap the two.
  fillBoard(state.board, false);
  auto fillHand = [](std::vector<Card>& out, HandScript* hand) {
    std::size_t n = 0;
    // n counts the cards written. Entries already there are assigned over and the resize drops the
    // rest: with 5 old entries and 4 cards in hand, four are overwritten and the fifth goes. A
    // null hand leaves n at 0 and empties the list.
    if (hand)
      for (CardScript* card : hand->cards()) {
        if (n < out.size()) {
          out[n] = card->card;
        } else {
          out.push_back(card->card);
        }
        ++n;
      }
    out.resize(n);
  };
  fillHand(state.hand(rules::Side::player), playerHandScript);
  fillHand(state.hand(rules::Side::enemy), enemyHandScript);
  state.turn = isLocalTurn() ? rules::Side::player : rules::Side::enemy;
  state.starting = startingplayer == whoAmI ? rules::Side::player : rules::Side::enemy;
  // The phases -1 to 2 are cast straight to rules::Phase, so the enum's values must stay in step
  // with turnPhase.
  state.phase = turnPhase >= -1 && turnPhase <= 2 ? static_cast<rules::Phase>(turnPhase)
                                                  : rules::Phase::turnOver;
  state.singlePlayer = !isMultiplayer;
  state.tutorial = gameMode == kModeTutorial;
  state.isGameOver = isGameOver;
  state.placements = IDMove;
  return state;
}

// Reports an event to the listener at the moment the views play it. The core has resolved the
// whole placement in advance, so the copy taken here gets its owner, stats, life or counts from
// the view as it stands now. When the view is gone, most kinds are dropped.
void GameScript::eventPlayed(rules::Event event) {
  if (!onEventPlayed) return;
  const CardScript* card = cardOnSlot(event.slot);
  const auto side = [](const CardScript& c) {
    return c.isPlayer ? rules::Side::player : rules::Side::enemy;
  };
  switch (event.kind) {
    case rules::EventKind::placed:
    case rules::EventKind::capture:
      if (!card) return;
      event.owner = side(*card);
      if (event.kind == rules::EventKind::placed) event.cardId = card->card.id;
      break;
    case rules::EventKind::zone:
    case rules::EventKind::growth:
    case rules::EventKind::weakness:
      if (!card) return;
      event.stats = card->card.stats;
      break;
    case rules::EventKind::life:
    case rules::EventKind::lifeCountdown:
      if (!card) return;
      event.after = card->card.life;
      break;
    case rules::EventKind::removed:
      if (card) return;  // still on the board: not shown as gone
      break;
    case rules::EventKind::matchEnd: {
      // Counts the views, not the core's result; this refills shown_.board.
      const rules::Board& shown = shownBoard();
      event.playerCount = shown.count(rules::Side::player);
      event.enemyCount = shown.count(rules::Side::enemy);
      break;
    }
    // Events such as drawn and turnStarted go out as the caller filled them.
    default:
      break;
  }
  onEventPlayed(event);
}

namespace {
void playMarker(engine::Node* marker) {
  if (!marker) return;
  if (auto* animation = marker->getComponent<engine::ui::Animation>()) animation->play();
}
}  // namespace

// Plays the placed, zone and life events; captures are left to checkSide and the match end to
// resolution. A card must stand on `position`, since the zone branch uses it without a check.
void GameScript::playPlacementEvents(std::int32_t position) {
  CardScript* card = cardOnSlot(position);
  for (const rules::Event& e : resolutionEvents) {
    switch (e.kind) {
      case rules::EventKind::placed:
        eventPlayed(e);
        break;
      case rules::EventKind::zone:
        if (e.zone == rules::ZoneKind::water) {
          // The plain marker name belongs to the first zone of its kind and the name ending in 1
          // to the second, the same pairing as in EotEvents.
          playMarker(marker(position == waterZone ? "WaterSlot" : "WaterSlot1"));
          card->WaterAbility();
        } else {
          playMarker(marker(position == fireZone ? "FireSlot" : "FireSlot1"));
          card->FireAbility();
        }
        eventPlayed(e);
        break;
      case rules::EventKind::life:
        // The callback holds a copy of e because it runs when the life change lands, by which time
        // resolutionEvents may have been refilled.
        if (CardScript* neighbour = cardOnSlot(e.slot))
          neighbour->AlterLife(e.amount, [this, e] { eventPlayed(e); });
        break;
      default:
        break;
    }
  }
}

// Runs one placement from the core's verdict to the next phase or the end of the match. `played`
// is taken by value because the routine outlives the call that started it.
engine::Routine GameScript::resolution(Card played, std::int32_t position) {
  resolving = true;
  engine::log::debug("--- START CHECK CARD ---");
  startRoutine(FireParticleOnPlayed(played, position));
  // The core resolves the placement on the board as the views show it; the views then play
  // its events.
  rules::MatchState& state = shownMatch();
  resolutionEvents.clear();
  if (CardScript* card = cardOnSlot(position)) {
    // The view already stands on its slot, so the snapshot contains the placed card. It is taken
    // out so that apply starts from the board before the move.
    state.board.slots[position].reset();
    resolutionEvents =
        rules::apply(state, {.side = card->isPlayer ? rules::Side::player : rules::Side::enemy,
                             .slot = position,
                             .card = card->card});
    playPlacementEvents(position);
  } else {
    rules::settle(state, resolutionEvents);
  }
  // Both must be set before checkPosition: the flag lets the placed card test without waiting, and
  // the counter starts this chain from zero.
  firstCardTaken = true;
  checkingSide = 0;
  checkPosition(position);

  co_await engine::wait(0.1);
  // The links run in routines of their own, so their end is found by polling the counter every 0.4
  // s.
  while (checkingSide > 0) {
    engine::log::debug("CheckingSide: {}", checkingSide);
    co_await engine::wait(0.4);
  }
  UpdatePoints();
  for (const rules::Event& e : resolutionEvents)
    if (e.kind == rules::EventKind::matchEnd) {
      isGameOver = true;
      if (e.reason == rules::EndReason::handsEmpty) engine::log::info("Is Game Over");
      eventPlayed(e);
    }
  resolving = false;
  if (replaying) co_return;  // the record says what comes next
  // May have been set before this routine began, by LastPlayedCard or SetCPUPlayedCard, as well as
  // by the matchEnd event above.
  if (isGameOver) {
    if (timerTurn) timerTurn->StopTimer();
    startRoutine(GameOverCoroutine());
  } else if (gameMode == kModeTutorial) {
    nextPhaseTutorial();
  } else {
    nextPhase();
  }
}

// A HEAL card with FIRE and ARMOR placed on a fire zone shows heal at once, fire after 2 s and
// armour after 3.5 s; a stage that shows nothing adds no wait.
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
  // ARMOR and PIERCE do not count as shown, so a card with only ARMOR plays this plain effect as
  // well.
  if (!shown && !zoneShown)
    if (CardScript* c = view()) c->PlayParticle();
}

}  // namespace quorlin
