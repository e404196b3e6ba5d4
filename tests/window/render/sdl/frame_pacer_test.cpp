// The window's frame schedule, driven by a simulated clock: the window sleeps until each due
// time, frames take as long as `work` says.
#include "engine/render/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// Frames that start within the first second, each taking work(frame) to run. (The second
// ends a hair early: the schedule's 1/fps steps are whole nanoseconds, rounded down.)
int framesInASecond(int fps, const std::function<Clock::duration(int)>& work) {
  const Clock::time_point start{};
  FramePacer pacer(start);
  Clock::time_point now = start;
  int frames = 0;
  while (now - start < 1s - 1ms) {
    ++frames;
    now += work(frames);
    now = std::max(now, pacer.next(now, fps));
  }
  return frames;
}

TEST(FramePacer, RunsAtTheTargetRateAndNeverAhead) {
  struct Case {
    const char* what;
    int fps;
    std::function<Clock::duration(int)> work;
    int frames;
  } cases[] = {
      {"quick frames at 60", 60, [](int) { return 1ms; }, 60},
      {"quick frames at 30", 30, [](int) { return 1ms; }, 30},
      {"paused rate", 10, [](int) { return 1ms; }, 10},
      // A slow frame is made up by the next ones: the schedule does not drift.
      {"one 40 ms frame at 60", 60, [](int f) { return f == 5 ? 40ms : 1ms; }, 60},
      // After a stall the schedule starts again from now: no burst of missed frames.
      {"a 500 ms stall at 60", 60, [](int f) { return f == 5 ? 500ms : 1ms; }, 31},
      // Frames slower than the rate simply run back to back.
      {"20 ms frames at 60", 60, [](int) { return 20ms; }, 50},
  };
  for (const Case& c : cases) EXPECT_EQ(framesInASecond(c.fps, c.work), c.frames) << c.what;
}

}  // namespace
}  // namespace engine
