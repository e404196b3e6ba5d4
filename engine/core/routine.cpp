/*
 * Links coroutine frames to the scheduler entry they run under. Nested routines share the
 * outermost routine's state, and its leaf moves down when one starts and back up when it ends. The
 * wait awaitables write their condition into that state for the scheduler to test.
 */
#include "engine/core/routine.h"

#include "engine/core/app.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& promise = h.promise();
  if (promise.continuation) {
    // A nested routine ended: its awaiting routine becomes the one the scheduler tracks
    // and goes on at once, in this same frame.
    if (promise.state) promise.state->leaf = promise.continuation;
    return promise.continuation;
  }
  // An outermost routine has no continuation, so control goes back to whoever called resume().
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  // Without this check, self-assignment would destroy the frame and keep its dead handle.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::startNested(std::coroutine_handle<> awaiting,
                                             RoutineState* state) noexcept {
  auto& promise = handle_.promise();
  promise.state = state;
  promise.continuation = awaiting;
  if (state) state->leaf = handle_;
  // Returning the handle makes the nested body start right away in place of the suspended awaiting
  // routine.
  return handle_;
}

void Routine::await_resume() {
  // An error thus climbs one nesting level per await, until a routine catches it or the outermost
  // one ends with it.
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void WaitSeconds::suspend(std::coroutine_handle<> h, RoutineState* state) const noexcept {
  state->leaf = h;
  state->wait = RoutineState::Wait::time;
  state->wakeTime = App::current().time() + seconds;
}

void WaitNextFrame::suspend(std::coroutine_handle<> h, RoutineState* state) const noexcept {
  state->leaf = h;
  state->wait = RoutineState::Wait::frame;
  // Stores the current frame; a wait begun in frame 7 is due once the frame number exceeds 7.
  state->wakeFrame = App::current().frameCount();
}

void WaitUntil::suspend(std::coroutine_handle<> h, RoutineState* state) {
  state->leaf = h;
  state->wait = RoutineState::Wait::predicate;
  state->predicate = std::move(predicate);
}

WaitUntil finished(RoutineId id) {
  // An id of 0 or an ended one is not running, so awaiting it goes on without suspending.
  return until([id] { return !App::current().routines().running(id); });
}

}  // namespace engine
