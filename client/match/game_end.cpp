// GameScript: the score, the end of a match and the result screen of matches against the
// computer. The rating paths of online and bot matches hand over to the online subsystem.
#include <array>

#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/match_sounds.h"
#include "client/match/score_script.h"
#include "client/match/timer_script.h"
#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace quorlin {

// The delayed way to refresh the score: the count runs 0.1 s later in its own routine, so
// points_Player and points_Enemy still hold the old values when this returns.
void GameScript::UpdatePoints() { startRoutine(recount()); }

engine::Routine GameScript::recount() {
  co_await engine::wait(0.1);
  countPoints();
}

// Counts afresh from the card views instead of adjusting the old score, so calling it twice does
// no harm. Empty slots count for neither side: 5 own cards and 3 enemy cards give 5 and 3.
void GameScript::countPoints() {
  points_Player = points_Enemy = 0;
  for (std::int32_t p = 1; p <= 9; ++p)
    if (const CardScript* card = cardOnSlot(p)) ++(card->isPlayer ? points_Player : points_Enemy);
  if (pointPlayerText) pointPlayerText->text = std::to_string(points_Player);
  if (pointCpuText) pointCpuText->text = std::to_string(points_Enemy);
  if (scoreBar) scoreBar->UpdateScoreBar(points_Player, points_Enemy);
}

engine::Routine GameScript::GameOverCoroutine() {
  // Longer than the 0.1 s of recount, so the UpdatePoints started at the end of resolution has
  // landed before the points are compared.
  co_await engine::wait(1.0);
  if (points_Player == points_Enemy) {
    Draw();
  } else if (points_Player > points_Enemy) {
    Victory();
  } else {
    Lost();
  }
}

// Closes a won match and works out both new ratings. The rating functions take the winner's rating
// first and the loser's second.
void GameScript::winRatings() {
  if (timerPause) timerPause->StopTimer();
  if (timerTurn) timerTurn->StopTimer();
  matchEnded = true;
  // Kept before myElo is overwritten: the enemy's loss below must be worked out from the rating
  // this player had during the match, not from the raised one.
  myOldElo = myElo;
  myElo = Utils::GetEloAfterVictory(myElo, enemyElo, gameMode);
  enemyElo = Utils::GetEloAfterLose(myOldElo, enemyElo, gameMode);
}

void GameScript::startResultScreenSP() { startRoutine(ShowGameOverScreenSP()); }

// iWin is 0 for a win, 1 for a loss and 2 for a draw, the order of kBanners. A plain match against
// the computer goes straight to the result screen; a searchBot match is not multiplayer but still
// takes the rating path.
void GameScript::Victory() {
  playMatchSound("win");
  iWin = 0;
  if (!isMultiplayer && !searchBot) {
    startResultScreenSP();
    return;
  }
  if (isMultiplayer) {
    // Only the first client to claim the room's win reports it.
    if (GetRoomWin() == "1") return;
    SetRoomWin();
  }
  winRatings();
  if (gameMode == kModeArena) {
    handOver("EditEloArena");
  } else if (gameMode == kModeRanked) {
    if (Utils::checkEloRankChanged(myOldElo, myElo))
      profile::writeProtected(profile::keys::Prodemote, 1);
    handOver("EditElo");
  }
}

// Changes this player's rating only; enemyElo is read but kept.
void GameScript::Lost() {
  playMatchSound("lose");
  iWin = 1;
  if (!isMultiplayer && !searchBot) {
    startResultScreenSP();
    return;
  }
  if (isMultiplayer) handOver("LeaveRoom");
  matchEnded = true;
  if (timerTurn) timerTurn->StopTimer();
  myOldElo = myElo;
  // The enemy won, so its rating goes first here, the reverse of the order in winRatings.
  myElo = Utils::GetEloAfterLose(enemyElo, myElo, gameMode);
  if (gameMode == kModeRanked && Utils::checkEloRankChanged(myOldElo, myElo))
    profile::writeProtected(profile::keys::Prodemote, -1);
  handOver("ShowGameOverScreen");
}

// Works out no rating itself. Online goes to the result screen, a bot match to the draw handling
// of its mode, and a plain match against the computer to the local result screen.
void GameScript::Draw() {
  playMatchSound("draw");
  matchEnded = true;
  if (timerTurn) timerTurn->StopTimer();
  iWin = 2;
  if (isMultiplayer) {
    handOver("ShowGameOverScreen");
  } else if (!searchBot) {
    startResultScreenSP();
  } else if (gameMode == kModeRanked) {
    handOver("EditEloDraw");
  } else if (gameMode == kModeArena) {
    handOver("EditEloArenaDraw");
  }
}

// Leaves for the lobby at once when there is no live room to close.
void GameScript::restartGame() {
  if (!isMultiplayer || !room || !room->isConnected()) {
    engine::scenes().loadScene("Lobby");
    return;
  }
  // Set before disconnect, so that code reacting to the disconnect finds it already true.
  goLobby = true;
  room->disconnect();
}

void GameScript::RetryStage() { engine::scenes().loadScene("Game"); }

namespace {

// Gives null for a null panel, so show, setText and makeInteractable can be called without
// checking the panel first.
engine::Node* part(engine::Node* panel, std::string_view path) {
  return panel ? panel->find(path) : nullptr;
}

void show(engine::Node* panel, std::string_view path, bool on) {
  if (engine::Node* n = part(panel, path)) n->setActive(on);
}

// A button offered on the result screen: shown and interactive. The retry button stays hidden
// where the match gives no retry, instead of standing there pale and dead.
void makeInteractable(engine::Node* panel, std::string_view path) {
  if (engine::Node* n = part(panel, path)) {
    n->setActive(true);
    if (auto* button = n->getComponent<engine::ui::Button>()) button->interactable = true;
  }
}

void setText(engine::Node* panel, std::string_view path, std::string value) {
  if (engine::Node* n = part(panel, path))
    if (auto* text = n->getComponent<engine::ui::Text>()) text->text = std::move(value);
}

// The banner: the result word on a look of its own, so a defeat never reads as a victory.
struct BannerLook {
  std::string_view word, sprite;
  engine::Color plate, text;
};
// Indexed by iWin, so the order must stay win, loss, draw.
const std::array<BannerLook, 3> kBanners{{
    {"VICTORY", "button_yellow", {1, 1, 1, 1}, {1, 1, 1, 1}},
    {"DEFEAT", "button", {0.33f, 0.33f, 0.38f, 1}, {0.78f, 0.78f, 0.82f, 1}},
    {"DRAW", "button_purple", {1, 1, 1, 1}, {1, 1, 1, 1}},
}};

void setBanner(engine::Node* panel, std::int32_t result) {
  // A result outside 0 to 2 falls back to the first entry.
  const BannerLook& look = kBanners[result >= 0 && result < 3 ? result : 0];
  if (engine::Node* banner = part(panel, "CenterPanel/Banner")) {
    banner->color = look.plate;
    if (auto* image = banner->getComponent<engine::ui::Image>()) image->sprite = look.sprite;
  }
  // The text colour is set on the text's own node, apart from the plate colour of its parent.
  if (engine::Node* n = part(panel, "CenterPanel/Banner/Text")) n->color = look.text;
  setText(panel, "CenterPanel/Banner/Text", engine::localize(look.word));
}

}  // namespace

// The result panel against the computer (and of a replay): the counts and the result word,
// no retry yet.
engine::Node* GameScript::openResultPanelSP() {
  engine::Node* panel = GameOverPanelSP;
  if (panel) panel->setActive(true);
  StopMusic();
  show(panel, "CenterPanel/ButtonRetry", false);
  setText(panel, "CenterPanel/FinalScore/ScorePlayer", std::to_string(points_Player));
  setText(panel, "CenterPanel/FinalScore/ScoreEnemy", std::to_string(points_Enemy));
  // Reads iWin and the points as they stand, so the outcome must be settled before the panel is
  // opened.
  setBanner(panel, iWin);
  return panel;
}

engine::Routine GameScript::ShowReplayOverScreen() {
  co_await engine::wait(2.0);
  engine::Node* panel = openResultPanelSP();
  // A draw (iWin 2) picks LoseParticle but passes false, so no particle is switched on.
  show(panel, iWin == 0 ? "WinParticle" : "LoseParticle", iWin != 2);
  makeInteractable(panel, "CenterPanel/ButtonBackToLobby");
}

// Opens the panel 2 s after the outcome, then adds the parts that fit the result and the mode.
// Retry was hidden by openResultPanelSP and comes back only where a branch asks for it.
engine::Routine GameScript::ShowGameOverScreenSP() {
  co_await engine::wait(2.0);
  engine::Node* panel = openResultPanelSP();
  switch (iWin) {
    case 1:
      show(panel, "LoseParticle", true);
      show(panel, "CenterPanel/Lost", true);
      makeInteractable(panel, "CenterPanel/ButtonRetry");
      makeInteractable(panel, "CenterPanel/ButtonBackToLobby");
      break;
    // A draw shares the Lost part; its buttons follow a second later at the end of the routine.
    case 2:
      show(panel, "CenterPanel/Lost", true);
      break;
    default:
      show(panel, "WinParticle", true);
      // A campaign win hands the rest over to the stage prize, while a training win is recorded in
      // the profile here.
      if (gameMode == kModeCampaign) {
        handOver("CampaignStagePrize");
      } else if (gameMode == kModeTraining) {
        makeInteractable(panel, "CenterPanel/ButtonBackToLobby");
        show(panel, "CenterPanel/Won", true);
        profile::writeProtected(profile::keys::trainingWon, 1);
      }
      break;
  }
  // Must come after the switch because it overrides it: a lost tutorial has just shown Lost and
  // the retry button, and both are hidden again before the routine next waits.
  if (gameMode == kModeTutorial) {
    show(panel, "CenterPanel/ButtonRetry", false);
    makeInteractable(panel, "CenterPanel/ButtonBackToLobby");
    show(panel, "CenterPanel/Tutorial_win", true);
    show(panel, "CenterPanel/Lost", false);
  }
  if (iWin == 2) {
    co_await engine::wait(1.0);
    // The tutorial is left out so that the retry button hidden above stays hidden.
    if (gameMode != kModeTutorial) makeInteractable(panel, "CenterPanel/ButtonRetry");
    makeInteractable(panel, "CenterPanel/ButtonBackToLobby");
  }
}

}  // namespace quorlin
