/*
 * Counts down by frame time and leaves the label's wording and the reaction to the end to the
 * derived class.
 */
#include "client/shell/lobby_countdown.h"

#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {
constexpr double kLabelPeriod = 0.2;
}

void LobbyCountdown::startTimer(double from) {
  timeLeft = from;
  stop = false;
  showLabel();
}

void LobbyCountdown::update() {
  if (stop) return;
  timeLeft -= engine::app().deltaTime();
  if (timeLeft < 0) {
    // Set before ended(), so a startTimer() called from there is not stopped again.
    stop = true;
    ended();
    return;
  }
  sinceLabel_ += engine::app().deltaTime();
  // With frames of 0.06 s the label changes on every fourth, at 0.24 s.
  if (sinceLabel_ >= kLabelPeriod) showLabel();
}

void LobbyCountdown::showLabel() {
  sinceLabel_ = 0;
  if (auto* text = node().getComponent<engine::ui::Text>()) text->text = label(timeLeft);
}

}  // namespace quorlin
