/*
 * Runs the season panel as a loop: a fetch stores the number and the seconds left, writes the
 * label and starts the countdown, and the countdown's end calls back through scr to fetch again.
 * That link is set in awake; without the timer the number still shows, but no countdown starts.
 */
#include "client/competitive/season_timer_script.h"

#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/localization.h"
#include "engine/ui/text.h"

namespace quorlin {

std::string TimerSeason::label(double seconds) const {
  return ladders::seasonLabel(seconds, engine::localize("days"), engine::localize("day"));
}

void TimerSeason::ended() {
  engine::log::info("Timer finito");
  if (scr) scr->RefreshSeasons();
}

void SeasonTimerScript::awake() {
  timer_ = needComponent<TimerSeason>(node(), "TimerSeason", "Season");
  if (timer_) timer_->scr = this;
}

void SeasonTimerScript::onApplicationFocus(bool focused) {
  // A hidden panel skips the fetch on focus; onEnable fetches once it is shown again.
  if (focused && node().activeInHierarchy()) RefreshSeasons();
}

void SeasonTimerScript::RefreshSeasons() { startRoutine(fetch()); }

engine::Routine SeasonTimerScript::fetch() {
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::seasonTimer(), answer);
  co_await request;
  auto season = ladders::parseSeason(answer);
  if (!season) {
    engine::log::info("Error");
    engine::scenes().loadScene("Login");
    co_return;
  }
  SeasonNumber = season->number;
  TimeLeft = static_cast<double>(season->secondsLeft);
  if (engine::Node* label = node().findDeep("SeasonText"))
    if (auto* t = label->getComponent<engine::ui::Text>())
      t->text = engine::localize("Season") + " " + std::to_string(SeasonNumber);
  // The timer starts one second above the stored TimeLeft, so 0 seconds left starts it at 1.
  if (timer_) timer_->startTimer(TimeLeft + 1);
}

}  // namespace quorlin
