/*
 * Both scripts run one Countdown: begin records a whole-second start and a length, and tick works
 * out the rest from the engine clock on each active frame instead of summing frame times, so
 * skipped or uneven frames add no drift. Clearing timerActive halts the count, and starting again
 * goes through begin, which takes a new start time.
 */
#include "client/match/timer_script.h"

#include <cmath>

#include "client/match/game_script.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"

namespace quorlin {

namespace {
std::int32_t wholeSecondsNow() {
  return static_cast<std::int32_t>(std::floor(engine::app().time()));
}
}  // namespace

void Countdown::begin(std::int32_t seconds) {
  startTime = wholeSecondsNow();
  countDownSeconds = seconds;
  restSeconds = roundedRestSeconds = seconds;
  timerActive = true;
  isAlreadyStarted = true;
  engine::app().requestWakeAt(startTime + seconds);
}

bool Countdown::tick() {
  if (!timerActive) return false;
  // Started at second 100 with length 30, second 112 gives 30 - 12 = 18; a late frame at second
  // 133 gives -3, which is shown as 0.
  restSeconds = countDownSeconds - (wholeSecondsNow() - startTime);
  roundedRestSeconds = restSeconds < 0 ? 0 : restSeconds;
  if (restSeconds > 0) return false;
  timerActive = false;
  return true;
}

void TimerScript::show(std::int32_t seconds) {
  if (auto* text = node().getComponent<engine::ui::Text>()) text->text = std::to_string(seconds);
}

void TimerScript::StartTimer(std::int32_t seconds) {
  begin(seconds);
  show(seconds);
}

std::int32_t TimerScript::StopTimerInt() {
  timerActive = false;
  return roundedRestSeconds;
}

void TimerScript::PauseTimer() {
  timerActive = false;
  pausedSeconds = roundedRestSeconds;
}

void TimerScript::ResumeTimer() { StartTimer(pausedSeconds); }

void TimerScript::StartOrResumeTimer(std::int32_t seconds) {
  if (isAlreadyStarted) {
    ResumeTimer();
  } else {
    StartTimer(seconds);
  }
}

void TimerScript::update() {
  if (!timerActive) return;
  const bool ended = tick();
  // The text is written before the controller is told, so a new count begun inside TimerEnded is
  // not overwritten by the old 0.
  show(roundedRestSeconds);
  if (ended)
    if (GameScript* game = GameScript::instance()) game->TimerEnded(timerID);
}

void TimerTimeoutScript::update() {
  if (!tick()) return;
  engine::log::info("TimerLogin Ended");
  engine::scenes().reloadActive();
}

}  // namespace quorlin
