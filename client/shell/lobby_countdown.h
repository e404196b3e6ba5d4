// The lobby's countdowns (TimerTournament, TimerSeason, TimerDraft): each frame subtracts the
// frame's duration from `timeLeft` (seconds), refreshes the label of its node's Text every
// 0.2 s, and once `timeLeft` drops below 0 stops and notifies its owner through ended().
// The owner finds it by name and starts it with startTimer(seconds). Main thread only.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace quorlin {

class LobbyCountdown : public engine::Behaviour {
 public:
  double timeLeft = 300;
  bool stop = true;

  void startTimer(double from);
  void stopTimer() { stop = true; }
  void update() override;

 protected:
  // The label for `seconds` left.
  virtual std::string label(double seconds) const = 0;
  // Called once when the countdown runs out.
  virtual void ended() = 0;

 private:
  void showLabel();
  double sinceLabel_ = 0;
};

}  // namespace quorlin
