// The App: one per process (tests make their own). It owns the clock, the routine scheduler,
// the random source and the platform services, and runs the frame loop:
//   input -> network -> update -> routines -> late update (tweens) -> render.
// Subsystems plug into a phase with onFrame() and offer their services through provide().
// Game code reaches the current App with engine::app(). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/scheduler.h"

namespace engine {

enum class FramePhase { input, network, update, routines, lateUpdate, render, endOfFrame };

// Base of everything an App can hold as a service; destroyed in reverse order of provision.
class Service {
 public:
  virtual ~Service() = default;
};

struct AppOptions {
  bool virtualTime = true;            // tests and the simulator; the window uses real time
  std::optional<std::uint64_t> seed;  // random seed; system entropy when unset
  std::filesystem::path dataDir;      // where the preference store, analytics... keep files
  std::filesystem::path assetsDir;    // assets/ (layouts, CardList.xml, i18n)
  double fixedStep = 1.0 / 60.0;      // virtual time's frame length for runFrame()
};

class App {
 public:
  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The App that was made last and still lives.
  static App& current();
  static bool exists();
  // Makes this App the current one (tests that run several clients, one App each, switch
  // before running each one's frame).
  void makeCurrent();

  const AppOptions& options() const { return options_; }

  // --- Time -------------------------------------------------------------------------
  // Engine time of the current frame, in seconds, and the length of the current frame.
  double time() const { return time_; }
  double deltaTime() const { return deltaTime_; }
  std::uint64_t frameCount() const { return frame_; }
  bool virtualTime() const { return clock_->isVirtual(); }

  // Runs one frame. Real time: dt is the time since the last frame. Virtual time: dt is
  // options().fixedStep.
  void runFrame();
  // Virtual time only: advances by `seconds` and runs one frame.
  void step(double seconds);
  // Virtual time only: advances straight to the next pending wake-up (a routine's wait, a
  // requested wake, a delayed destruction), at most `maxJump` seconds, and runs one frame.
  // When something must run on the very next frame, this is a step of fixedStep. Returns
  // false when nothing is pending (then no time passes and no frame runs).
  bool jumpToNextWake(double maxJump = 1e9);
  // Virtual time: runs frames (jumping) until `seconds` of engine time have passed.
  void advance(double seconds);

  // Asks that a frame runs at (or soon after) the given engine time, so wake-up jumping does
  // not pass it by. Countdowns driven by update() use this.
  void requestWakeAt(double time);

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Target frame rate (60 or 30) and the keep-the-screen-awake request; the window honours
  // them, headless runs record them.
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setKeepScreenAwake(bool awake) { keepScreenAwake_ = awake; }
  bool keepScreenAwake() const { return keepScreenAwake_; }
  // Keep running at the full frame rate while in the background (a match keeps its clock
  // going); otherwise the window slows down while paused.
  void setRunInBackground(bool run) { runInBackground_ = run; }
  bool runInBackground() const { return runInBackground_; }

  // --- Application notices ---------------------------------------------------------
  // The app going to the background (paused) or losing focus; listeners are told at once.
  void setPaused(bool paused);
  void setFocused(bool focused);
  bool paused() const { return paused_; }
  bool focused() const { return focused_; }
  using NoticeListener = std::function<void(bool)>;
  int onPause(NoticeListener listener);
  int onFocus(NoticeListener listener);
  void removeNoticeListener(int token);

  // --- Frame hooks -----------------------------------------------------------------
  using FrameHook = std::function<void(double dt)>;
  // Returns a token for removeFrameHook. Hooks of one phase run in the order added.
  int onFrame(FramePhase phase, FrameHook hook);
  void removeFrameHook(int token);
  // Something else that can tell when it next needs a frame (delayed destructions, ...).
  using WakeSource = std::function<std::optional<double>()>;
  int addWakeSource(WakeSource source);
  void removeWakeSource(int token);

  // --- Parts -----------------------------------------------------------------------
  RoutineScheduler& routines() { return scheduler_; }
  Random& random() { return random_; }

  // Services by type. provide() replaces an earlier one of the same type.
  template <class T>
  T& provide(std::unique_ptr<T> service) {
    T& ref = *service;
    put(typeid(T), std::move(service));
    return ref;
  }
  template <class T>
  T* find() const {
    return static_cast<T*>(lookup(typeid(T)));
  }
  // The service of type T; aborts with a message naming the type when none was provided.
  template <class T>
  T& get() const {
    return *static_cast<T*>(require(typeid(T)));
  }

 private:
  void runPhases(double dt);
  void put(std::type_index type, std::unique_ptr<Service> service);
  Service* lookup(std::type_index type) const;
  Service* require(std::type_index type) const;

  AppOptions options_;
  std::unique_ptr<Clock> clock_;
  RoutineScheduler scheduler_;
  Random random_;
  double time_ = 0;
  double deltaTime_ = 0;
  double lastClock_ = 0;
  std::uint64_t frame_ = 0;
  bool quitRequested_ = false;
  int targetFrameRate_ = 60;
  bool keepScreenAwake_ = false;
  bool runInBackground_ = false;
  bool paused_ = false;
  bool focused_ = true;

  struct Hook {
    int token;
    FramePhase phase;
    FrameHook fn;
  };
  std::vector<Hook> hooks_;
  struct Notice {
    int token;
    bool pause;
    NoticeListener fn;
  };
  std::vector<Notice> notices_;
  std::vector<std::pair<int, WakeSource>> wakeSources_;
  std::vector<double> requestedWakes_;  // min-heap
  int nextToken_ = 1;
  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  App* previous_ = nullptr;
};

// The current App.
inline App& app() { return App::current(); }

}  // namespace engine
