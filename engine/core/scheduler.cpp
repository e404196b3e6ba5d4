/*
 * Runs routines from a list of heap-allocated states. Starting one steps it at once, and later
 * passes test each live entry's wait and resume those that are due. A step may start or stop
 * routines, itself included, so passDepth_ counts the steps and passes in progress, and entries
 * are flagged while it is above zero and erased once it is back at zero. A frame that is executing
 * is destroyed only after its step returns.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace engine {
namespace {
// Frame times are sums of floating steps; a wait that should end on a frame must not slip
// to the next one by a rounding error.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

RoutineId RoutineScheduler::start(Routine routine, const void* owner) {
  if (!routine.valid() || routine.done()) return {};
  auto state = std::make_unique<RoutineState>();
  state->id = RoutineId{nextId_++};
  state->owner = owner;
  state->top = routine.release();
  state->top.promise().state = state.get();
  state->leaf = state->top;
  // The reference stays good if the first step starts more routines, since growing the vector
  // moves only the pointers.
  RoutineState& s = *state;
  states_.push_back(std::move(state));
  resume(s);
  if (s.finished || s.stopped) {
    RoutineId id = s.id;
    // Ended in its first step: nothing to keep.
    if (passDepth_ == 0) {
      // Searched again by id, because the step may have added entries and invalidated earlier
      // iterators.
      auto it = std::find_if(states_.begin(), states_.end(), [&](auto& p) { return p->id == id; });
      if (it != states_.end()) states_.erase(it);
    }
    return {};
  }
  return s.id;
}

void RoutineScheduler::resume(RoutineState& state) {
  // The old wait is cleared before the step, since the step writes its next wait into these same
  // fields.
  state.wait = RoutineState::Wait::none;
  state.predicate = nullptr;
  state.onCancel = nullptr;
  state.externalReady = false;
  ++passDepth_;
  state.executing = true;
  state.leaf.resume();
  state.executing = false;
  --passDepth_;
  if (state.stopped) {
    // Stopped from inside its own step: the frame could only go once the step was over.
    if (state.top) state.top.destroy();
    // The else branch tests top, not leaf: a nested routine that ends passes control to its
    // awaiting one, and only the outermost end finishes the entry.
    state.top = {};
  } else if (state.top.done()) {
    finish(state);
  }
}

void RoutineScheduler::finish(RoutineState& state) {
  if (state.top.promise().error) {
    try {
      // Rethrown only to reach its message; both handlers log it, so one failing routine does not
      // break the pass for the others.
      std::rethrow_exception(state.top.promise().error);
    } catch (const std::exception& e) {
      log::error("routine {} ended with an error: {}", state.id.value, e.what());
    } catch (...) {
      log::error("routine {} ended with an unknown error", state.id.value);
    }
  }
  // The error lives in the promise inside this frame, so it has to be read before the frame goes.
  state.top.destroy();
  state.top = {};
  state.finished = true;
}

void RoutineScheduler::stop(RoutineId id) {
  if (!id) return;
  auto it = std::find_if(states_.begin(), states_.end(), [&](auto& s) { return s->id == id; });
  if (it == states_.end() || (*it)->finished || (*it)->stopped) return;
  RoutineState& s = **it;
  // Flagged before the frame is destroyed, so a destructor in it that stops the same id returns
  // early.
  s.stopped = true;
  // Makes a Pending forget this state, so a late complete() does not write to an erased entry.
  if (s.onCancel) s.onCancel();
  // An executing routine that stops itself keeps its frame here; resume() destroys it when the
  // step returns.
  if (s.top && !s.executing) {
    s.top.destroy();
    s.top = {};
  }
  if (passDepth_ == 0) states_.erase(it);
}

void RoutineScheduler::stopAll(const void* owner) {
  // Ids are gathered first because stop() may erase from states_, which would break a loop running
  // over it.
  std::vector<RoutineId> ids;
  for (auto& s : states_)
    if (s->owner == owner && !s->finished && !s->stopped) ids.push_back(s->id);
  for (RoutineId id : ids) stop(id);
}

void RoutineScheduler::stopEverything() {
  std::vector<RoutineId> ids;
  for (auto& s : states_) ids.push_back(s->id);
  for (RoutineId id : ids) stop(id);
  if (passDepth_ == 0) states_.clear();
}

bool RoutineScheduler::running(RoutineId id) const {
  if (!id) return false;
  return std::any_of(states_.begin(), states_.end(),
                     [&](auto& s) { return s->id == id && !s->finished && !s->stopped; });
}

std::size_t RoutineScheduler::count() const {
  return std::count_if(states_.begin(), states_.end(),
                       [](auto& s) { return !s->finished && !s->stopped; });
}

std::size_t RoutineScheduler::countOf(const void* owner) const {
  return std::count_if(states_.begin(), states_.end(),
                       [&](auto& s) { return s->owner == owner && !s->finished && !s->stopped; });
}

bool RoutineScheduler::due(const RoutineState& s, double time, std::uint64_t frame) {
  switch (s.wait) {
    case RoutineState::Wait::time:
      // Ten steps of 0.1 add up to 0.9999999999999999; the epsilon still ends a wait for 1.0 on
      // that frame.
      return time + kTimeEpsilon >= s.wakeTime;
    case RoutineState::Wait::frame:
      return frame > s.wakeFrame;
    case RoutineState::Wait::predicate:
      return s.predicate && s.predicate();
    case RoutineState::Wait::external:
      return s.externalReady;
    case RoutineState::Wait::none:
      return false;
  }
  return false;
}

void RoutineScheduler::resumeDue(double time, std::uint64_t frame) {
  ++passDepth_;
  // Only routines that existed when the pass began; new ones already ran their first step.
  const std::size_t n = states_.size();
  // Indexing survives growth of the vector during a step, and n stays in range because nothing is
  // erased while passDepth_ is above zero.
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (s.finished || s.stopped) continue;
    if (due(s, time, frame)) resume(s);
  }
  --passDepth_;
  // Entries that ended during the pass, including those whose first step ran inside it, are
  // dropped here.
  if (passDepth_ == 0) std::erase_if(states_, [](auto& s) { return s->finished || s->stopped; });
}

RoutineScheduler::NextWake RoutineScheduler::nextWake() const {
  NextWake next;
  for (auto& s : states_) {
    if (s->finished || s->stopped) continue;
    switch (s->wait) {
      case RoutineState::Wait::time:
        // Keeps the smallest wake time: waits for 4.0 and 2.5 give 2.5.
        if (!next.time || s->wakeTime < *next.time) next.time = s->wakeTime;
        break;
      case RoutineState::Wait::frame:
        next.needsFrame = true;
        break;
      case RoutineState::Wait::external:
        if (s->externalReady) next.needsFrame = true;
        break;
      case RoutineState::Wait::predicate:
        // Set whether or not the predicate holds; needsFrame is added only when it does. The
        // predicate is called here as well as in due(), so it can run more often than once a
        // frame.
        next.waitsOnPredicate = true;
        if (s->predicate && s->predicate()) next.needsFrame = true;
        break;
      case RoutineState::Wait::none:
        break;
    }
  }
  return next;
}

}  // namespace engine
