// The routine scheduler: keeps every started routine with its owner and resumes those whose
// wait is over, once per frame. Owned by the App.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Takes the routine over and runs it at once up to its first suspension. Returns its id,
  // or an empty id when it ended during that first run (or was empty).
  RoutineId start(Routine routine, const void* owner);

  // Destroys the routine's frame; it never resumes. Unknown or ended ids are ignored.
  void stop(RoutineId id);
  void stopAll(const void* owner);
  void stopEverything();

  bool running(RoutineId id) const;
  std::size_t count() const;
  std::size_t countOf(const void* owner) const;

  // Resumes every routine whose wait is over at (time, frame). Routines started during the
  // pass run their first step at once and are checked again from the next pass on.
  void resumeDue(double time, std::uint64_t frame);

  // The earliest time a waiting routine wants, if any waits on time; whether a routine must
  // run on the very next frame (it waits for a frame, or its predicate or outside completion
  // is ready); and whether any waits on a predicate that does not hold yet.
  struct NextWake {
    std::optional<double> time;
    bool needsFrame = false;
    bool waitsOnPredicate = false;
  };
  NextWake nextWake() const;

 private:
  void resume(RoutineState& state);
  void finish(RoutineState& state);
  static bool due(const RoutineState& s, double time, std::uint64_t frame);

  std::vector<std::unique_ptr<RoutineState>> states_;
  std::uint64_t nextId_ = 1;
  int passDepth_ = 0;
};

}  // namespace engine
