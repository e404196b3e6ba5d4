// Countdowns of the match screen. TimerScript is the turn timer (timer id 0) and the
// opponent-pause timer (timer id 1): each frame while active it shows the whole seconds left
// (length less the whole seconds of engine time since the start, never below 0) in the Text
// of its node, and at 0 shows "0", stops and tells the match controller TimerEnded(timerID).
// TimerTimeoutScript counts down the same way without display and, at 0, logs "TimerLogin
// Ended" and reloads the open scene (the login screen's timeout). Both ask the App for a frame at
// their expiry, so virtual time that jumps from wake-up to wake-up never passes them by. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"

namespace quorlin {

// The countdown both timers share.
struct Countdown {
  std::int32_t startTime = 0;  // whole seconds of engine time at the start
  std::int32_t countDownSeconds = 0;
  std::int32_t restSeconds = 0;
  std::int32_t roundedRestSeconds = 0;  // never below 0
  std::int32_t pausedSeconds = 0;
  bool timerActive = false;
  bool isAlreadyStarted = false;

  void begin(std::int32_t seconds);
  // Recomputes the rest; true on the frame it reaches 0 (the countdown is then stopped).
  bool tick();
};

class TimerScript : public engine::Behaviour, public Countdown {
 public:
  std::string typeName() const override { return "TimerScript"; }
  std::int32_t timerID = 0;

  void StartTimer(std::int32_t seconds);
  void StopTimer() { timerActive = false; }
  // Stops and returns the last shown seconds left.
  std::int32_t StopTimerInt();
  void PauseTimer();
  void ResumeTimer();
  void StartOrResumeTimer(std::int32_t seconds);

  void update() override;

 private:
  void show(std::int32_t seconds);
};

class TimerTimeoutScript : public engine::Behaviour, public Countdown {
 public:
  std::string typeName() const override { return "TimerTimeoutScript"; }
  void StartTimer(std::int32_t seconds) { begin(seconds); }
  void StopTimer() { timerActive = false; }
  void update() override;
};

}  // namespace quorlin
