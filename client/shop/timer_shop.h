// TimerShop: the countdown to the next daily deal. startTimer(from) counts `from` seconds
// down by each frame's duration; the label (the Text on the timer's own object) shows the
// time left as hours, minutes and seconds, the hours in total ("24:00:01"), refreshed every
// 0.2 s. Once below 0 the timer stops itself, logs "Timer finito" and asks its deal
// (`scr`) to reload. Main thread only.
#pragma once

#include <chrono>
#include <string>

#include "engine/scene/component.h"

namespace quorlin {

class ShopCardRotationScript;

class TimerShop : public engine::Behaviour {
 public:
  std::string typeName() const override { return "TimerShop"; }

  double timeLeft = 300;
  bool stop = true;
  ShopCardRotationScript* scr = nullptr;
  std::chrono::duration<double> timeSpan{0};

  void startTimer(double from);
  void update() override;

 private:
  void step();
  void show();
  engine::Routine Display();

  std::optional<engine::RoutineId> display_;
};

}  // namespace quorlin
