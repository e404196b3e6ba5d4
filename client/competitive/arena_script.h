// The arena page ("ArenaS" in the lobby's "Menu", layout "ArenaPage"): the week's tournament
// with its state and countdown, the ranking (100 rows and the player's own row), the prize of
// every position bracket, the type's picture and hint, and one action button: JOIN, FIGHT or
// GET PRIZE. Every change of state is read by fetching "tournament.php" again: when the page
// is shown, when the app regains focus, on the refresh button, after a join or a prize, and
// 5 s after the countdown ends.
//
// An answer the page cannot read (empty, short, a bad number or date) loads "Login"; a
// ranking that is not a JSON array hides every row and disables fighting. Taps on the action
// button while a request runs do nothing. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/catalogue/card.h"
#include "client/competitive/arena_rules.h"
#include "client/shell/lobby_countdown.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Text;
}
}  // namespace engine

namespace quorlin {

class ArenaScript;
class LadderArenaItemScript;

// The arena page's countdown: to the close while open, to the next tournament when closed.
class TimerTournament : public LobbyCountdown {
 public:
  std::string typeName() const override { return "TimerTournament"; }
  ArenaScript* scr = nullptr;

 protected:
  std::string label(double seconds) const override { return arena::countdownLabel(seconds); }
  void ended() override;
};

class ArenaScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "ArenaScript"; }

  // --- State -------------------------------------------------------------------------
  std::int32_t tournamentId = 0;
  std::int32_t tournamentType = 0;
  std::string tournamentStatus;
  std::array<std::string, 7> valuePrizes;
  double TimeLeft = 0;
  bool canPlay = false;
  int TOURNAMENT_BUTTON_STATUS = -1;
  std::optional<Card> carta;
  int prizeType = 0;  // 0 gems, 1 gold
  std::int32_t prizeValue = 0;

  // --- Lifecycle -----------------------------------------------------------------------
  void awake() override;
  void onEnable() override;
  void onApplicationFocus(bool focused) override;

  // --- Operations ----------------------------------------------------------------------
  void RefreshTournamentPage();
  void ButtonTournamentPressed();
  void TournamentJoin();
  void TournamentPlay();
  void TournamentGetPrize();
  bool IsDeckReady();
  void ShowHint();
  std::string GetValueFromPosition(std::int32_t pos) const;
  void ShowBigCardPanel(const Card& prize, int prizeT, std::int32_t prizeV);
  void TournamentTimerEnded();
  void CheckAchiev();

  // The rows (the list's, in order) and the own row, for tests and automation.
  const std::vector<LadderArenaItemScript*>& rows() const { return rows_; }
  bool busy() const { return busy_; }

 private:
  engine::Routine TournamentCoroutine();
  engine::Routine TournamentJoinCoroutine();
  engine::Routine TournamentPrizeCoroutine();
  engine::Routine RefreshAfterTimer();

  void show(const arena::TournamentRecord& record);
  void showLoading(bool on);
  // False (after the deck alert or the hint) when the active deck may not join or fight.
  bool deckAllowed();

  engine::Node* loading_ = nullptr;
  engine::Node* hint_ = nullptr;
  engine::ui::Text* hintText_ = nullptr;
  engine::Node* refreshButton_ = nullptr;
  engine::Node* actionButton_ = nullptr;
  engine::ui::Text* actionLabel_ = nullptr;
  engine::ui::Text* statusText_ = nullptr;
  engine::ui::Text* captionText_ = nullptr;
  TimerTournament* timer_ = nullptr;
  engine::Node* pictures_ = nullptr;
  engine::Node* list_ = nullptr;
  LadderArenaItemScript* ownRow_ = nullptr;
  engine::Node* prizePanel_ = nullptr;
  std::vector<LadderArenaItemScript*> rows_;
  std::optional<arena::LadderArenaItem> own_;
  float listHeight_ = 0, listY_ = 0;
  bool busy_ = false;
  int refreshes_ = 0;  // answers older than the latest request are dropped
};

}  // namespace quorlin
