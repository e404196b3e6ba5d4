// When the window's next frame is due: a steady schedule of one frame per 1/fps seconds, so
// that frames neither drift nor run ahead of the target rate. After a stall longer than
// 250 ms (a breakpoint, a slow load) the schedule starts again from now instead of running
// the missed frames in a burst. Plain arithmetic on time points, so tests can drive it.
#pragma once

#include <chrono>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FramePacer(Clock::time_point start) : next_(start) {}

  // The time the frame after the one that just ended is due, given the time `now` and the
  // frame rate `fps` (1..240); the caller sleeps until then.
  Clock::time_point next(Clock::time_point now, int fps) {
    next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (now - next_ > std::chrono::milliseconds(250)) next_ = now;
    return next_;
  }

 private:
  Clock::time_point next_;
};

}  // namespace engine
