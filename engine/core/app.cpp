/*
 * Drives the frame loop and holds what takes part in it: frame hooks, notice listeners, wake
 * sources and services. Every frame goes through runPhases(), which moves engine time first and
 * then works through the phases in order. Virtual time can skip idle stretches: jumpToNextWake()
 * picks the earliest wake among the scheduler, the requested wakes and the wake sources, and
 * advance() repeats that until its time is used up.
 */
#include "engine/core/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {
App* g_current = nullptr;
}

App::App(AppOptions options)
    : options_(std::move(options)),
      clock_(options_.virtualTime ? std::unique_ptr<Clock>(std::make_unique<VirtualClock>())
                                  : std::make_unique<RealClock>()),
      random_(options_.seed ? Random(*options_.seed) : Random()) {
  previous_ = g_current;
  g_current = this;
  lastClock_ = clock_->now();
}

App::~App() {
  // What goes now may still reach engine::app(): it is this App until the end.
  App* after = g_current == this ? previous_ : g_current;
  g_current = this;
  // Routines may refer to services and nodes: they go first, then the services in reverse
  // order of provision.
  scheduler_.stopEverything();
  while (!services_.empty()) services_.pop_back();
  g_current = after;
}

void App::makeCurrent() { g_current = this; }

App& App::current() {
  if (!g_current) {
    std::fputs("engine::app() used with no App alive\n", stderr);
    std::abort();
  }
  return *g_current;
}

bool App::exists() { return g_current != nullptr; }

void App::runFrame() {
  if (clock_->isVirtual()) {
    step(options_.fixedStep);
    return;
  }
  double now = clock_->now();
  double dt = now - lastClock_;
  lastClock_ = now;
  runPhases(dt);
}

void App::step(double seconds) {
  if (auto* v = dynamic_cast<VirtualClock*>(clock_.get())) v->advance(seconds);
  // A negative length still runs a frame, with dt 0; VirtualClock::advance() ignores it too, so
  // time never goes back.
  runPhases(seconds < 0 ? 0 : seconds);
}

bool App::jumpToNextWake(double maxJump) {
  auto next = scheduler_.nextWake();
  std::optional<double> wake = next.time;
  auto consider = [&](double t) {
    if (!wake || t < *wake) wake = t;
  };
  if (!requestedWakes_.empty()) consider(requestedWakes_.front());
  for (auto& [token, source] : wakeSources_)
    if (auto t = source()) consider(*t);

  const double step = options_.fixedStep;
  // A wake that is overdue or less than one step away gets a whole fixedStep, which keeps virtual
  // frames from becoming tiny. maxJump does not shorten this step.
  if (next.needsFrame || (wake && *wake <= time_ + step)) {
    this->step(step);
    return true;
  }
  if (!wake) {
    // Only predicates wait: frames must run for anything to change.
    if (next.waitsOnPredicate) {
      this->step(step);
      return true;
    }
    return false;
  }
  // With time_ at 10 and the wake at 15, this is a single frame with a dt of 5.
  this->step(std::min(*wake - time_, maxJump));
  return true;
}

void App::advance(double seconds) {
  const double end = time_ + seconds;
  // The tolerance keeps a rounding remainder from causing one more frame. For 3 seconds from time
  // 10 with one wake at 12, a jump of 2 is followed by a plain step of 1.
  while (time_ < end - 1e-9 && !quitRequested_) {
    if (!jumpToNextWake(end - time_)) {
      step(end - time_);
      break;
    }
  }
}

void App::requestWakeAt(double time) {
  requestedWakes_.push_back(time);
  std::push_heap(requestedWakes_.begin(), requestedWakes_.end(), std::greater<>());
}

void App::runPhases(double dt) {
  ++frame_;
  deltaTime_ = dt;
  time_ += dt;
  // Reached wakes go before the hooks run, so a wake that a hook requests during this frame is
  // kept for a later one. The tolerance covers a jump whose sum lands just short of the wake.
  while (!requestedWakes_.empty() && requestedWakes_.front() <= time_ + 1e-9) {
    std::pop_heap(requestedWakes_.begin(), requestedWakes_.end(), std::greater<>());
    requestedWakes_.pop_back();
  }
  auto runHooks = [&](FramePhase phase) {
    // Hooks may add or remove hooks; run those present when the phase began.
    std::vector<int> tokens;
    for (auto& h : hooks_)
      if (h.phase == phase) tokens.push_back(h.token);
    // Each token is looked up again because an earlier hook may have removed it, and an added hook
    // may have moved the vector's storage. A hook added to the running phase waits for the next
    // frame.
    for (int token : tokens) {
      auto it =
          std::find_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.token == token; });
      if (it != hooks_.end()) {
        FrameHook fn = it->fn;  // a hook may remove itself while running
        fn(dt);
      }
    }
  };
  runHooks(FramePhase::input);
  runHooks(FramePhase::network);
  runHooks(FramePhase::update);
  scheduler_.resumeDue(time_, frame_);
  runHooks(FramePhase::routines);
  runHooks(FramePhase::lateUpdate);
  runHooks(FramePhase::render);
  runHooks(FramePhase::endOfFrame);
}

void App::setPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // The new state is already set and the listeners are copied, so they may read paused() and add
  // or remove listeners. One removed during this round is still called.
  std::vector<NoticeListener> fns;
  for (auto& n : notices_)
    if (n.pause) fns.push_back(n.fn);
  for (auto& fn : fns) fn(paused);
}

void App::setFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  std::vector<NoticeListener> fns;
  for (auto& n : notices_)
    if (!n.pause) fns.push_back(n.fn);
  for (auto& fn : fns) fn(focused);
}

int App::onPause(NoticeListener listener) {
  notices_.push_back({nextToken_, true, std::move(listener)});
  return nextToken_++;
}

int App::onFocus(NoticeListener listener) {
  notices_.push_back({nextToken_, false, std::move(listener)});
  return nextToken_++;
}

void App::removeNoticeListener(int token) {
  std::erase_if(notices_, [&](auto& n) { return n.token == token; });
}

int App::onFrame(FramePhase phase, FrameHook hook) {
  hooks_.push_back({nextToken_, phase, std::move(hook)});
  return nextToken_++;
}

void App::removeFrameHook(int token) {
  std::erase_if(hooks_, [&](auto& h) { return h.token == token; });
}

// The source is asked afresh on each jumpToNextWake() and answers with an absolute engine time, or
// nullopt when it needs no frame.
int App::addWakeSource(WakeSource source) {
  wakeSources_.emplace_back(nextToken_, std::move(source));
  return nextToken_++;
}

void App::removeWakeSource(int token) {
  std::erase_if(wakeSources_, [&](auto& s) { return s.first == token; });
}

void App::put(std::type_index type, std::unique_ptr<Service> service) {
  for (auto& [t, s] : services_)
    if (t == type) {
      // A replacement keeps the old slot, so it is destroyed in the order of the first provision.
      s = std::move(service);
      return;
    }
  services_.emplace_back(type, std::move(service));
}

// Compares the exact type given to provide(): a service provided as a derived class is not found
// through its base.
Service* App::lookup(std::type_index type) const {
  for (auto& [t, s] : services_)
    if (t == type) return s.get();
  return nullptr;
}

Service* App::require(std::type_index type) const {
  if (Service* s = lookup(type)) return s;
  std::fprintf(stderr, "engine: no service of type %s was provided to the App\n", type.name());
  std::abort();
}

}  // namespace engine
