// A label that counts from one number to another (gold won, rating change). StartRun shows
// the start value at once, waits `secondsBeforeStart`, then takes at most 100 steps (fewer
// when the numbers lie closer: one step per unit, negative distances too) of
// (end - start) / steps, evenly spread over `secondsDuration`, and always ends on the end
// value, however the steps add up. Equal start and end show the value and stop. A new run
// on the same label replaces the one under way. The steps are timed from the run's start
// and steps due within one frame are taken together, so frame lengths never make it lag.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/component.h"

namespace engine::ui {
class Text;
}

namespace quorlin {

class RunningTextScript : public engine::Behaviour {
 public:
  static constexpr float kMaxSteps = 100;
  std::string typeName() const override { return "RunningTextScript"; }

  std::int32_t fromValue = 0;
  std::int32_t toValue = 0;
  float secondsTotal = 0;
  float waitingTick = 0;
  std::int32_t valuesTick = 0;
  float itinerations = kMaxSteps;
  float accumulatedTime = 0;
  std::int32_t accumulatedValue = 0;
  std::int32_t waitBeforeStart = 0;

  void StartRun(std::int32_t startValue, std::int32_t endValue, float secondsDuration);
  void StartRun(std::int32_t startValue, std::int32_t endValue, float secondsDuration,
                std::int32_t secondsBeforeStart);
  // Counts from 30 to 70 over 1 s after 1 s.
  void TestStartRun();

 private:
  engine::Routine run();
  void show(std::int32_t value);
  std::optional<engine::RoutineId> running_;
};

}  // namespace quorlin
