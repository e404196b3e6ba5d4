// GameScript: the app going to the background and back, the opponent's pauses with their
// shared budget, surrender, a player leaving the room, losing the connection and taking the
// kept place again, and transport errors.
#include <string>

#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/timer_script.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"

namespace quorlin {

namespace Utils {

void HandleError(const std::string& error) {
  // Errors matter here only while the match scene is open; elsewhere they are dropped without a
  // trace.
  if (engine::scenes().activeName() != "Game") return;
  if (GameScript* game = GameScript::instance()) game->NetworkError(error);
}

}  // namespace Utils

namespace {

void show(engine::Node* panel, bool on) {
  if (panel) panel->setActive(on);
}

}  // namespace

// --- Local background -------------------------------------------------------------------

void GameScript::onApplicationPause(bool paused) {
  if (paused) {
    send(engine::RoomTarget::othersKept, "EnemyPausedGame", nlohmann::json::array({myID}));
    imPaused = true;
    pausedCounter += 1;
    show(DisconnectionPanel, true);
    engine::log::info("I PAUSED");
    // The seconds left are kept in timerTurnSeconds and handed to StartTimer on return, so time in
    // the background does not use up the turn.
    if (timerTurn) timerTurnSeconds = timerTurn->StopTimerInt();
    // The counter runs over the match: four pauses are tolerated and the fifth surrenders.
    if (pausedCounter > 4 && !matchEnded) SendSurrenderFunc();
    return;
  }
  engine::log::info("I RESUMED");
  show(DisconnectionPanel, false);
  if (timerTurn && matchStarted && !matchEnded) timerTurn->StartTimer(timerTurnSeconds);
  // imPaused is held 0.3 s longer, so a player-left event delivered right after the return still
  // takes the paused branch of onPlayerLeftRoom.
  startRoutine(RemovePausedStatus());
  send(engine::RoomTarget::othersKept, "EnemyResumedGame", nlohmann::json::array({myID}));
}

engine::Routine GameScript::RemovePausedStatus() {
  co_await engine::wait(0.3);
  imPaused = false;
}

// --- The opponent's pauses --------------------------------------------------------------

void GameScript::EnemyPausedGame(std::int32_t id) {
  if (id == myID || matchEnded) return;
  enemyPaused = true;
  engine::log::info("ENEMY PAUSED");
  show(PausePanel, true);
  // The pause timer starts from what earlier pauses left: with 60 s, a pause of 20 s leaves 40 for
  // the next. The turn timer is halted meanwhile and its rest stored.
  if (timerPause) timerPause->StartTimer(timerPauseSeconds);
  if (timerTurn) timerTurnSeconds = timerTurn->StopTimerInt();
}

void GameScript::EnemyResumedGame(std::int32_t id) {
  // A resume with no pause before it is ignored; otherwise it would restart the turn timer from an
  // old value.
  if (id == myID || !enemyPaused || matchEnded) return;
  engine::log::info("ENEMY RESUMED");
  if (timerPause) timerPauseSeconds = timerPause->StopTimerInt();
  show(PausePanel, false);
  if (timerTurn) timerTurn->StartTimer(timerTurnSeconds);
}

void GameScript::PauseTimerEnded() {
  engine::log::info("Timer Pause End");
  show(PausePanel, false);
  // The opponent has used up its pause budget, so this side wins; the room is left only after the
  // victory has been handled.
  timerPauseSeconds = 0;
  Victory();
  if (room && room->inRoom()) room->leaveRoom(true);
}

// --- Surrender --------------------------------------------------------------------------

void GameScript::SendSurrenderFunc() {
  isurr = true;
  // The opponent is told before the local defeat is processed; the message reaches its
  // SendSurrender, which gives it the victory. A bot match has nobody to tell.
  if (isMultiplayer) send(engine::RoomTarget::othersKept, "SendSurrender");
  Lost();
}

void GameScript::SendSurrender() {
  if (!matchEnded) Victory();
}

// --- Room and connection ----------------------------------------------------------------

void GameScript::onPlayerLeftRoom(int actor, bool keepsPlace) {
  // Before the match starts there is nothing to wait for: disconnecting brings this player to the
  // lobby through onDisconnected.
  if (!matchStarted) {
    if (room) room->disconnect();
    return;
  }
  if (matchEnded) return;
  if (!imPaused) {
    startRoutine(DisconnectedTimeout());
    return;
  }
  engine::log::info("Disconnected while Paused");
  // While this side is paused, the room's flag decides: "1" means the win was claimed, so this
  // side loses; an empty answer gives it the victory.
  const std::string win = GetRoomWin();
  win == "1" ? Lost() : Victory();
  engine::log::info("CUSTOM {}", win);
}

engine::Routine GameScript::DisconnectedTimeout() {
  co_await engine::wait(10.0);
  // A player keeping its place still counts: it may come back within its kept time.
  if (!matchEnded && room && room->playerCount() <= 1) Victory();
}

void GameScript::onDisconnected(const std::string& cause) {
  engine::log::info("Room service disconnected: {}", cause);
  if (goLobby) engine::scenes().loadScene("Lobby");
  // This test must come before the one for matchStarted: the bot search runs before a match has
  // started and would otherwise end in the lobby.
  if (searchBot) {
    StartOfflineMode();
    return;
  }
  if (!matchStarted) {
    engine::scenes().loadScene("Lobby");
    return;
  }
  if (matchEnded) return;
  engine::log::info("Try to reconnect to the old room");
  show(DisconnectionPanel, true);
  // The budget counts from the first attempt: a service that cannot be reached at all must
  // end the match too, not only one that lets the client back into its lobby.
  if (!rejoinCounting_) {
    // Only the first loss starts RejoinTimeout. Further disconnects while it counts just try again
    // a second later, so failed attempts do not lengthen the budget.
    rejoinCounting_ = true;
    hasRejoined = false;
    startRoutine(RejoinTimeout());
    if (room) room->reconnect();
  } else {
    startRoutine(ReconnectLater());
  }
}

engine::Routine GameScript::ReconnectLater() {
  co_await engine::wait(1.0);
  // The state is read after the wait, because another attempt may have connected or be under way
  // by then, or the match may be over.
  if (room && !room->isConnected() && room->state() != engine::RoomState::connecting && !matchEnded)
    room->reconnect();
}

engine::Routine GameScript::RejoinTimeout() {
  while (true) {
    // The unit is taken before the checks: a budget of 10 gives nine waits of one second, and the
    // tenth pass reaches 0 and ends the loop. A successful return restores 10 for the next loss.
    TIME_REJOIN -= 1;
    if (hasRejoined) {
      TIME_REJOIN = 10;
      rejoinCounting_ = false;
      co_return;
    }
    if (TIME_REJOIN <= 0) break;
    co_await engine::wait(1.0);
  }
  rejoinCounting_ = false;
  show(DisconnectionPanel, false);
  if (!matchEnded) Lost();
}

void GameScript::onTransportError(const std::string& text) { Utils::HandleError(text); }

void GameScript::onRoomError(const std::string& request, const std::string& code,
                             const std::string& message) {
  engine::log::warn("Room service refused {}: {} {}", request, code, message);
}

void GameScript::NetworkError(const std::string& error) {
  // Only errors whose text names a failed send or a socket exception count as a lost connection;
  // others change nothing.
  const bool transport = error.find("Cannot send to:") != std::string::npos ||
                         error.find("SocketException") != std::string::npos;
  if (!transport || matchEnded) return;
  engine::log::info("DISCONNECTED");
  show(DisconnectionPanel, true);
  // The rest of the turn is stored so that onJoinedRoom can restart the timer from it; that method
  // also allows dragging again if it is this player's turn.
  if (timerTurn) timerTurnSeconds = timerTurn->StopTimerInt();
  SetCardDraggable(false);
}

}  // namespace quorlin
