// Routines: resumable C++20 coroutines stepped once per frame by the App's scheduler.
//
//   engine::Routine countdown(Label& label) {
//     for (int i = 3; i > 0; --i) { label.set(i); co_await engine::wait(1.0); }
//     co_await engine::until([&] { return ready; });
//     std::string answer = co_await engine::http().get(url);
//     co_await otherRoutine();          // runs the other routine in place, to its end
//   }
//   owner.startRoutine(countdown(label));
//
// A Routine is lazy: it runs only once handed to a scheduler (usually through
// Component::startRoutine), and then at once up to its first suspension. A wait of s
// seconds ends on the first frame whose time is at least start + s. Every routine has an
// owner; stopping it (one by one, all of an owner, or by destroying the owner) destroys its
// coroutine frame, so nothing ever resumes into a destroyed object. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineState;

// Identifies a started routine; 0 names none.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(RoutineId, RoutineId) = default;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;         // the scheduler entry of the outermost routine
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if nested
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Awaiting a Routine runs it in place; the awaiting routine resumes when it ends.
  bool await_ready() const noexcept { return done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
    return startNested(awaiting, awaiting.promise().state);
  }
  void await_resume();

  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  std::coroutine_handle<> startNested(std::coroutine_handle<> awaiting,
                                      RoutineState* state) noexcept;
  Handle handle_;
};

// What a suspended routine waits for. Set by the awaitables below; read by the scheduler.
struct RoutineState {
  enum class Wait { none, time, frame, predicate, external };

  RoutineId id;
  const void* owner = nullptr;
  Routine::Handle top;           // outermost frame; destroying it destroys nested ones
  std::coroutine_handle<> leaf;  // innermost suspended frame: the one to resume
  Wait wait = Wait::none;
  double wakeTime = 0;
  std::uint64_t wakeFrame = 0;
  std::function<bool()> predicate;
  bool externalReady = false;
  std::function<void()> onCancel;  // detaches an external completion from this routine
  bool stopped = false;
  bool finished = false;
  bool executing = false;  // inside resume(): its frame must not be destroyed now
};

// --- Awaitables -------------------------------------------------------------------

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    suspend(h, h.promise().state);
  }
  void await_resume() const noexcept {}
  void suspend(std::coroutine_handle<> h, RoutineState* state) const noexcept;
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    suspend(h, h.promise().state);
  }
  void await_resume() const noexcept {}
  void suspend(std::coroutine_handle<> h, RoutineState* state) const noexcept;
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    suspend(h, h.promise().state);
  }
  void await_resume() const noexcept {}
  void suspend(std::coroutine_handle<> h, RoutineState* state);
};

// Resumes after `seconds` of engine time (on the first frame at or after start + seconds).
inline WaitSeconds wait(double seconds) { return {seconds}; }
// Resumes on the next frame.
inline WaitNextFrame nextFrame() { return {}; }
// Resumes on the first frame on which `predicate` holds (at once if it holds already).
inline WaitUntil until(std::function<bool()> predicate) { return {std::move(predicate)}; }
// Resumes when the started routine `id` has ended or was stopped.
WaitUntil finished(RoutineId id);

// A value that arrives later from outside the routine world (an HTTP answer, a room
// message). The producer keeps a Completion and calls complete() once; the routine that
// awaits the Pending resumes on the next scheduler pass. If the awaiting routine is
// stopped first, complete() only stores the value.
template <class T>
class Pending {
  struct Shared {
    std::optional<T> value;
    RoutineState* waiter = nullptr;
  };

 public:
  class Completion {
   public:
    void complete(T value) const {
      if (!shared_ || shared_->value) return;
      shared_->value = std::move(value);
      if (shared_->waiter) shared_->waiter->externalReady = true;
    }
    bool completed() const { return shared_ && shared_->value.has_value(); }

   private:
    friend class Pending;
    std::shared_ptr<Shared> shared_;
  };

  Pending() : shared_(std::make_shared<Shared>()) {}
  Completion completion() const {
    Completion c;
    c.shared_ = shared_;
    return c;
  }
  bool ready() const { return shared_->value.has_value(); }
  // The value, once ready.
  const T& value() const { return *shared_->value; }

  bool await_ready() const noexcept { return ready(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    RoutineState* state = h.promise().state;
    state->leaf = h;
    state->wait = RoutineState::Wait::external;
    state->externalReady = false;
    shared_->waiter = state;
    state->onCancel = [shared = shared_] { shared->waiter = nullptr; };
  }
  T await_resume() {
    shared_->waiter = nullptr;
    return std::move(*shared_->value);
  }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
