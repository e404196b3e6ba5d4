/*
 * Counts a text label from one number to another in timed steps. StartRun shows the start value,
 * works out the step count and step size, and hands the rest to a routine. That routine reads the
 * run's settings from the component's fields as it goes, so a run already under way is stopped
 * before another one starts. It finishes by showing the end value itself, whatever the steps added
 * up to.
 */
#include "client/shell/running_text_script.h"

#include <cstdlib>

#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace quorlin {

void RunningTextScript::StartRun(std::int32_t startValue, std::int32_t endValue,
                                 float secondsDuration) {
  StartRun(startValue, endValue, secondsDuration, 0);
}

void RunningTextScript::StartRun(std::int32_t startValue, std::int32_t endValue,
                                 float secondsDuration, std::int32_t secondsBeforeStart) {
  show(startValue);
  fromValue = startValue;
  toValue = endValue;
  secondsTotal = secondsDuration;
  const std::int64_t distance = static_cast<std::int64_t>(endValue) - startValue;
  itinerations = distance < kMaxSteps ? static_cast<float>(std::llabs(distance)) : kMaxSteps;
  accumulatedValue = startValue;
  accumulatedTime = 0;
  waitBeforeStart = secondsBeforeStart;
  if (running_) stopRoutine(*running_);
  running_.reset();
  // Equal start and end give zero steps. Returning here avoids the divisions by zero below, and
  // the label already shows the value.
  if (itinerations == 0) {
    waitingTick = 0;
    valuesTick = 0;
    return;
  }
  waitingTick = secondsDuration / itinerations;
  // The cast drops the fraction: 0 to 250 in 100 steps gives 2, not 2.5. The last step then shows
  // 198, and the closing show(toValue) brings the label to 250.
  valuesTick = static_cast<std::int32_t>(static_cast<float>(distance) / itinerations);
  running_ = startRoutine(run());
}

void RunningTextScript::TestStartRun() { StartRun(30, 70, 1, 1); }

engine::Routine RunningTextScript::run() {
  if (waitBeforeStart > 0) co_await engine::wait(waitBeforeStart);
  const double began = engine::app().time();
  const int steps = static_cast<int>(itinerations);
  // A tick is due at its own time from the start; ticks that fell within one frame are
  // all taken in that frame, so the count keeps time at any frame rate.
  constexpr double kSlack = 1e-6;
  for (int step = 1;; ++step) {
    const double due = began + step * static_cast<double>(secondsTotal) / steps;
    if (engine::app().time() + kSlack < due)
      co_await engine::wait(due - engine::app().time() - kSlack);
    accumulatedTime = waitingTick * static_cast<float>(step);
    show(accumulatedValue);
    if (step >= steps) break;
    accumulatedValue += valuesTick;
  }
  show(toValue);
  running_.reset();
}

void RunningTextScript::show(std::int32_t value) {
  if (auto* label = node().getComponent<engine::ui::Text>()) label->text = std::to_string(value);
}

}  // namespace quorlin
