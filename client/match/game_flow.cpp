// GameScript: the phase machine of a match - draws, turns, placements, the turn timer, the
// online coin toss and the in-match switches.
#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_drag.h"
#include "client/match/card_script.h"
#include "client/match/coin_script.h"
#include "client/match/deck.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/match/match_sounds.h"
#include "client/match/slot_script.h"
#include "client/match/timer_script.h"
#include "client/profile/profile_keys.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/services/audio.h"
#include "engine/services/vibration.h"
#include "engine/ui/animation.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/tweener.h"
#include "rules/board.h"

namespace quorlin {

std::int32_t GameScript::turnSeconds() const {
  // arenaType is a static member, so it counts only together with arena mode.
  return gameMode == kModeArena && GameModeScript::arenaType == kArenaTypeShortTurns ? 10 : 45;
}

// A draft arena plays the drafted deck string. Elsewhere activeDeck 1 picks Deck1 and any other
// value picks Deck0.
void GameScript::loadPlayerDeck() {
  if (!p_deck) return;
  if (gameMode == kModeArena && GameModeScript::arenaType == kArenaTypeDraft) {
    p_deck->loadDeckFromString(GameModeScript::draftDeck);
  } else {
    p_deck->loadDeckFromPref(profile::read(profile::keys::activeDeck) == 1
                                 ? profile::keys::Deck1.name
                                 : profile::keys::Deck0.name);
  }
}

// Does nothing when the pile has no card left, so neither the sound nor the event is played.
void GameScript::drawInto(DeckScript* pile, HandScript* hand) {
  if (!pile || !hand) return;
  if (auto card = pile->drawCard()) {
    // Read before the card is moved into the hand, as the event below still needs it.
    const std::int32_t id = card->id;
    hand->addCard(std::move(*card));
    playMatchSound("card_draw");
    eventPlayed({.kind = rules::EventKind::drawn,
                 .owner = hand == playerHandScript ? rules::Side::player : rules::Side::enemy,
                 .cardId = id});
  }
}

// --- Phases -----------------------------------------------------------------------------

void GameScript::nextPhase() { advancePhase(false); }

// Steps turnPhase first and then runs the phase just entered. From -1 it goes to 0 (first draws),
// 1 (a turn) and 2 (change of sides); after that switchSidesAfterTurn leads back to 1 for the
// other player. Any other value does nothing beyond the score update.
void GameScript::advancePhase(bool tutorial) {
  turnPhase += 1;
  UpdatePoints();
  switch (turnPhase) {
    case 0:
      if (tutorial) {
        firstDrawPhaseTutorial();
      } else {
        firstDrawPhase();
      }
      break;
    case 1:
      startTurn(tutorial);
      break;
    case 2:
      startRoutine(switchSidesAfterTurn(tutorial));
      // Returns past the tutorial step below, so tutorialTurn does not count the change of sides.
      return;
    default:
      return;
  }
  if (tutorial) {
    tutorialTurn += 1;
    CheckTutorialPanel(tutorialTurn);
  }
}

engine::Routine GameScript::switchSidesAfterTurn(bool tutorial) {
  co_await engine::wait(2.0);
  // Set to 0, not -1: the step in advancePhase then lands on 1 and the first draws are not
  // repeated.
  turnPhase = 0;
  // Players are numbered 0 and 1, so this swaps them.
  playerTurn = 1 - playerTurn;
  if (tutorial) {
    nextPhaseTutorial();
  } else {
    nextPhase();
  }
}

// Two cards for each side, then straight on to the first turn, whose own draw gives the starting
// side a third.
void GameScript::firstDrawPhase() {
  drawInto(p_deck, playerHandScript);
  drawInto(p_deck, playerHandScript);
  // Online only the local hand is filled from a pile here.
  if (!isMultiplayer) {
    drawInto(c_deck, enemyHandScript);
    drawInto(c_deck, enemyHandScript);
  }
  nextPhase();
}

void GameScript::setTimerTextColor(bool localTurn) {
  if (timerTurn) timerTurn->node().color = localTurn ? kPlayerColor : kEnemyColor;
}

void GameScript::vibrateIfOn() {
  if (profile::read(profile::keys::Vibration) != 1) return;
  if (auto* vibration = engine::app().find<engine::Vibration>()) vibration->vibrate();
}

void GameScript::turnStarted() {
  eventPlayed({.kind = rules::EventKind::turnStarted,
               .owner = isLocalTurn() ? rules::Side::player : rules::Side::enemy});
}

void GameScript::playerPhase() { startTurn(false); }

// Runs the start of either side's turn: the event, the timer, the draw or the enemy's turn, then
// the zone and life effects on the board.
void GameScript::startTurn(bool tutorial) {
  turnStarted();
  // The tutorial has no turn timer.
  if (!tutorial) {
    if (timerTurn) timerTurn->StartTimer(turnSeconds());
    if (HourglassImage)
      if (auto* animation = HourglassImage->getComponent<engine::ui::Animation>())
        animation->play();
  }
  const bool local = isLocalTurn();
  if (local) {
    vibrateIfOn();
    SetCardDraggable(true);
    isTimerEnded = false;
    setTimerTextColor(true);
    // An empty pile skips the draw, but the turn goes on with the cards in hand.
    if (p_deck && !p_deck->deck.empty()) {
      if (tutorial) {
        tutorialPlayerDraw();
      } else {
        drawInto(p_deck, playerHandScript);
      }
    }
  } else {
    SetCardDraggable(false);
    setTimerTextColor(false);
    EnemyTurn();
  }
  // Runs on both sides' turns. On a CPU turn it still comes before the CPU's placement, because
  // CPUMakeMove waits 2 s first.
  EotEvents();
  // Last, so the listener finds the card drawn and the turn-start effects begun.
  if (local && onLocalTurnStarted) onLocalTurnStarted();
}

void GameScript::EnemyTurn() {
  // Nothing to compute online: the turn stays open until the opponent's move arrives.
  if (isMultiplayer) {
    engine::log::info("Waiting for the enemy card...");
    return;
  }
  CPUPhase();
}

// Draws before starting CPUMakeMove, which reads the hand after its wait and so can choose the new
// card too.
void GameScript::CPUPhase() {
  if (gameMode == kModeTutorial) {
    tutorialCPUDraw();
  } else if (c_deck && !c_deck->deck.empty()) {
    drawInto(c_deck, enemyHandScript);
  }
  startRoutine(CPUMakeMove());
}

// Plays the turn-start effects of the cards on the board, then resets the markers of zones that no
// card covers.
void GameScript::EotEvents() {
  // The core counts the turn start on the board as the views show it; the cards play it.
  for (const rules::Event& e : rules::turnStart(shownBoard()))
    if (CardScript* card = cardOnSlot(e.slot)) {
      card->playTurnStart(e);
      eventPlayed(e);
    }
  const std::pair<const char*, std::int32_t> markers[] = {{"WaterSlot", waterZone},
                                                          {"FireSlot", fireZone},
                                                          {"WaterSlot1", waterZone1},
                                                          {"FireSlot1", fireZone1}};
  for (auto [name, zone] : markers) {
    engine::Node* m = marker(name);
    // A marker under a card is left as it is.
    if (!m || cardOnSlot(zone)) continue;
    if (auto* animation = m->getComponent<engine::ui::Animation>()) animation->stop();
    // Back to white but with the marker's own alpha, so its transparency is kept.
    m->color = engine::Color{1, 1, 1, m->color.a};
  }
}

// Switching off first ends a drag in progress, since a card already picked up could otherwise
// still be dropped after the hand is locked.
void GameScript::SetCardDraggable(bool enable) {
  if (!enable)
    if (engine::Node* item = CardDrag::itemBeingDragged()) engine::ui::events().endDrag(*item);
  if (!playerHandScript) return;
  for (CardScript* card : playerHandScript->cards()) card->setDraggable(enable);
}

// --- Placements -------------------------------------------------------------------------

bool GameScript::placeHandCard(CardScript& card, std::int32_t position) {
  engine::Node* target = slot(position);
  // Refuses an unknown or taken slot before anything is changed, so on false the card is still in
  // the hand.
  if (!target || cardOnSlot(position)) return false;
  // Moves the card out of the hand before LastPlayedCard runs, because the last-card test there
  // reads the hand as it stands.
  card.node().setParent(*target, 0);
  card.node().setLocalPosition({0, 0});
  card.setDraggable(false);
  target->color = kPlayerColor;
  card.position = position;
  LastPlayedCard(card, position);
  return true;
}

// Closes the local player's turn after a card has reached its slot: stops the timer, locks the
// hand, starts the resolution and, online, sends the move.
void GameScript::LastPlayedCard(CardScript& card, std::int32_t position) {
  playMatchSound("card_place");
  if (ClickSlot && OutPoint) {
    // A tween still running would go on moving ClickSlot after it has been put at OutPoint.
    engine::ui::tweens().kill(*ClickSlot);
    ClickSlot->setWorldPosition(OutPoint->worldPosition());
  }
  if (timerTurn) timerTurn->StopTimer();
  SetCardDraggable(false);
  myCardsLeft -= 1;
  if (MyHandText) MyHandText->text = std::to_string(myCardsLeft);
  // Asked before the resolution starts; isGameOver then makes resolution end the match instead of
  // opening the next phase.
  const bool lastCard = rules::lastCardEnds(shownMatch(), rules::Side::player);
  if (lastCard) {
    isGameOver = true;
    engine::log::info("Last Card Played");
  }
  CheckPlayedCard(card.card, position);
  // Counted up before sending, so the message carries this move's own number: the first move of a
  // match counted from 0 goes out as 1.
  IDMove += 1;
  if (isMultiplayer) sendPlayedCardInfos(card.card.id, position, lastCard, whoAmI, IDMove);
}

// Builds a card view on the canvas, marked as the enemy's. Null when the id names no card, there
// is no canvas or the prefab has no CardScript.
CardScript* GameScript::CreateEnemyCardFromId(std::int32_t id) {
  auto record = XmlReaderScript::getCardFromID(id);
  if (!record || !canvas) {
    engine::log::error("Enemy card {} names no card", id);
    return nullptr;
  }
  engine::Node& view = engine::instantiate("CardPrefab", *canvas);
  auto* card = view.getComponent<CardScript>();
  if (!card) return nullptr;
  card->setCardEnemy(std::move(*record));
  card->isPlayer = false;
  return card;
}

// Lands an enemy move and starts its resolution. CPUMakeMove calls it with the IDMove it has just
// raised, so the assignment below changes nothing there.
void GameScript::SetCPUPlayedCard(std::int32_t IdCard, std::int32_t position, bool lastCard,
                                  std::int32_t move) {
  IDMove = move;
  playMatchSound("card_place");
  if (lastCard) isGameOver = true;
  enemyCardsLeft -= 1;
  if (EnemyHandText) EnemyHandText->text = std::to_string(enemyCardsLeft);
  if (CardScript* card = landRecordedCard(IdCard, position, false))
    CheckPlayedCard(card->card, position);
}

// Puts a card known only by its id on the board for either side. The slot is checked before the
// view is made, so a dropped move leaves no stray card on the canvas.
CardScript* GameScript::landRecordedCard(std::int32_t id, std::int32_t position, bool local) {
  engine::Node* target = slot(position);
  if (!target || cardOnSlot(position)) {
    engine::log::warn("Move for slot {} dropped: the slot is taken or no slot", position);
    return nullptr;
  }
  CardScript* card = CreateEnemyCardFromId(id);
  if (!card) return nullptr;
  // Overrides the enemy mark from CreateEnemyCardFromId, and must come before changeColor so that
  // the colour can follow the real owner.
  card->isPlayer = local;
  card->node().setParent(*target, 0);
  card->node().setLocalPosition({0, 0});
  card->node().rect().scale = {1, 1};
  card->setDraggable(false);
  card->position = position;
  card->changeColor();
  return card;
}

// Timer 1 is the pause timer and timer 0 the turn timer. When the local turn runs out, a random
// card from the hand goes to a random free slot.
void GameScript::TimerEnded(std::int32_t timerID) {
  if (timerID == 1) {
    handOver("PauseTimerEnded");
    return;
  }
  // Ignores a turn timer that fires outside an open local turn, such as during the change of sides
  // (phase 2).
  if (timerID != 0 || turnPhase != 1 || !isLocalTurn() || matchEnded || gameMode == kModeTutorial)
    return;
  isTimerEnded = true;
  // Also ends a drag, so the card picked below is not still held by the player.
  SetCardDraggable(false);
  if (!playerHandScript) return;
  std::vector<CardScript*> hand = playerHandScript->cards();
  if (hand.empty()) {
    passTurn();
    return;
  }
  auto& random = engine::app().random();
  // With 3 cards in hand the index is 0, 1 or 2.
  CardScript* card = hand[random.range(0, static_cast<std::int32_t>(hand.size()))];
  std::vector<std::int32_t> free;
  for (std::int32_t p = 1; p <= kBoardSlots; ++p)
    if (slot(p) && !cardOnSlot(p)) free.push_back(p);
  engine::log::info("# of free spaces {}", free.size());
  if (free.empty()) {
    passTurn();
    return;
  }
  std::int32_t position = free[random.range(0, static_cast<std::int32_t>(free.size()))];
  engine::log::info("Random position {}", position);
  // The same path as a card placed by hand, so the move is counted and, online, sent in the same
  // way.
  placeHandCard(*card, position);
}

// Ends a turn without a placement. No resolution runs to open the next phase, so this has to end
// the match or advance the phase itself.
void GameScript::passTurn() {
  engine::log::warn("Turn passed: nothing to play");
  // Online the opponent waits for this turn's move: the pass travels as a placement without
  // a card, with its move number.
  if (isMultiplayer && isLocalTurn()) {
    IDMove += 1;
    sendPlayedCardInfos(-1, -1, false, whoAmI, IDMove);
  }
  // The core ends the match when both hands are empty; an opponent's last move ends it too.
  if (!rules::pass(shownMatch()).empty() || isGameOver) {
    isGameOver = true;
    if (timerTurn) timerTurn->StopTimer();
    startRoutine(GameOverCoroutine());
  } else if (gameMode == kModeTutorial) {
    nextPhaseTutorial();
  } else {
    nextPhase();
  }
}

// --- Online toss ------------------------------------------------------------------------

void GameScript::TossResult(std::int32_t player) {
  // Both start as the toss winner; playerTurn then changes every turn while startingplayer keeps
  // the result.
  startingplayer = playerTurn = player;
  if (profile::read(profile::keys::Music) == 1) {
    profile::writeProtected(profile::keys::Music, 1);
    StartMusic();
  }
  if (coin) coin->StartSpin();
  startRoutine(tossSequenceOnline());
}

// Lets the coin spin for 3 s, shows the side it stopped on for 2 s, then sets up the match.
engine::Routine GameScript::tossSequenceOnline() {
  co_await engine::wait(3.0);
  if (coin) coin->StopOn(whoAmI == startingplayer);
  co_await engine::wait(2.0);
  // Asked only after the 5 s of the toss, so an opponent who left in the meantime is not counted.
  if (room && room->playerCount() == 2) matchStarted = true;
  prepareForMatch();
}

void GameScript::prepareForMatch() {
  if (CoinPanel) CoinPanel->setActive(false);
  // One below the first phase, because nextPhase steps before it acts. The deck must be loaded by
  // then, as the opening draws happen inside that call.
  turnPhase = -1;
  loadPlayerDeck();
  nextPhase();
}

// --- Switches ---------------------------------------------------------------------------

// The three switches: the protected preference follows the slider, and the switch's own
// start or stop runs.
void GameScript::switchChanged(profile::IntKey key, float value, void (GameScript::*start)(),
                               void (GameScript::*stop)()) {
  // Any value other than 0 counts as on. Written before the start or stop function runs, so that
  // function already finds the new setting.
  profile::writeProtected(key, value != 0 ? 1 : 0);
  (this->*(value != 0 ? start : stop))();
}

void GameScript::MusicSwitchChange(float value) {
  switchChanged(profile::keys::Music, value, &GameScript::StartMusic, &GameScript::StopMusic);
}

void GameScript::SFXSwitchChange(float value) {
  switchChanged(profile::keys::SFX, value, &GameScript::StartSFX, &GameScript::StopSFX);
}

void GameScript::VibrationSwitchChange(float value) {
  switchChanged(profile::keys::Vibration, value, &GameScript::StartVibration,
                &GameScript::StopVibration);
}

void GameScript::StartMusic() {
  if (auto* audio = engine::app().find<engine::Audio>()) {
    audio->setMusicOn(true);
    audio->playMusic(music);
  }
}

// Stops the sound but leaves the Music preference alone, so the result panel can silence the match
// without switching music off for the player.
void GameScript::StopMusic() {
  if (auto* audio = engine::app().find<engine::Audio>()) audio->stopMusic();
}

void GameScript::StartSFX() {
  if (auto* audio = engine::app().find<engine::Audio>()) audio->setEffectsOn(true);
}

void GameScript::StopSFX() {
  if (auto* audio = engine::app().find<engine::Audio>()) audio->setEffectsOn(false);
}

// Vibration is read from the profile at every turn start; switching it needs no more.
void GameScript::StartVibration() { engine::log::info("Vibration on"); }
void GameScript::StopVibration() { engine::log::info("Vibration off"); }

}  // namespace quorlin
