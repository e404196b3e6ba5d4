// The season panel ("Season" in the ladders panel): the localised "Season" and the number,
// and the countdown to the season's end (TimerSeason, "03 days", "01 day", "05:00:00"). It
// fetches "season_timer.php" when shown, when the app regains focus and when the countdown
// runs out; each fetch restarts the countdown. An empty answer (or one that does not read)
// loads "Login". Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "client/competitive/ladder_rules.h"
#include "client/shell/lobby_countdown.h"

namespace quorlin {

class SeasonTimerScript;

class TimerSeason : public LobbyCountdown {
 public:
  std::string typeName() const override { return "TimerSeason"; }
  SeasonTimerScript* scr = nullptr;

 protected:
  std::string label(double seconds) const override;
  void ended() override;
};

class SeasonTimerScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "SeasonTimerScript"; }
  std::int32_t SeasonNumber = 0;
  double TimeLeft = 0;

  void awake() override;
  void onEnable() override { RefreshSeasons(); }
  void onApplicationFocus(bool focused) override;
  void RefreshSeasons();

 private:
  engine::Routine fetch();
  TimerSeason* timer_ = nullptr;
};

}  // namespace quorlin
