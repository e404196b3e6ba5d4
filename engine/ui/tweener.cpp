/*
 * Keeps a list of tween records and advances them from engine time. start appends a State, and the
 * late-update hook calls step, which turns the time since the start into progress, captures the
 * end points when the delay is over and writes the blended value to the node or to an apply
 * function. The control methods find records by handle, or by node and id, and change their flags
 * and times. Removal has two stages: a record is marked dead first and erased by compact, which
 * waits while step walks the list.
 */
#include "engine/ui/tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine::ui {

struct Tweener::State {
  TweenHandle handle;
  NodeRef node;
  TweenTrack track;
  std::function<void(float)> apply;  // set for value tweens
  TweenParams params;
  double startTime = 0;
  double pausedElapsed = 0;  // time since startTime when paused
  bool paused = false;
  bool captured = false;
  bool finished = false;
  bool dead = false;
  TweenValue from{}, to{};

  // The loops count is ignored without looping, so the default of -1 does not make a plain tween
  // endless.
  int runs() const { return params.loop == Loop::none ? 1 : params.loops; }
  // A null node matches every node and an empty id every id; dead records never match.
  bool matches(const Node* n, std::string_view id) const {
    return !dead && (!n || node.is(*n)) && (id.empty() || params.id == id);
  }
  // Fixes the end points once; captured is not reset afterwards. A turn by 90 that began at 30
  // therefore runs from 30 to 120 again after a restart, instead of adding up to 210. Value tweens
  // use a zero base, as they have no node property to read.
  void capture(const Node& n) {
    TweenValue base = apply ? TweenValue{} : readProperty(n, track.property);
    std::tie(from, to) = resolveTrack(track, base);
    captured = true;
  }
  void write(Node& n, const TweenValue& v) const {
    if (apply)
      apply(v[0]);
    else
      writeProperty(n, track.property, v);
  }
};

// Both callbacks hold this, so their ids are kept for the destructor to unregister them.
Tweener::Tweener(App& app) : app_(app) {
  lateHook_ = app.onFrame(FramePhase::lateUpdate, [this](double) { step(app_.time()); });
  wakeSource_ = app.addWakeSource([this] { return nextWake(); });
}

Tweener::~Tweener() {
  app_.removeFrameHook(lateHook_);
  app_.removeWakeSource(wakeSource_);
}

// Looks the service up on each call, so the result follows the current App.
Tweener& tweens() {
  App& a = app();
  if (auto* t = a.find<Tweener>()) return *t;
  return a.provide(std::make_unique<Tweener>(a));
}

// --- Starting -------------------------------------------------------------------------

TweenHandle Tweener::start(Node& node, const TweenTrack& track, TweenParams params) {
  if (node.pendingDestroy()) return {};
  auto s = std::make_unique<State>();
  // Ids begin at 1, which leaves 0 for the empty handle.
  s->handle = TweenHandle{nextId_++};
  s->node = NodeRef(node);
  s->track = track;
  // The easing in the parameters wins over the one in the track; step reads it from the
  // parameters.
  s->track.ease = params.ease;
  s->paused = params.paused;
  s->params = std::move(params);
  s->startTime = app_.time();
  TweenHandle h = s->handle;
  tweens_.push_back(std::move(s));
  return h;
}

TweenHandle Tweener::moveTo(Node& node, Vec2 world, TweenParams params) {
  return start(node, {.property = TweenProperty::position, .to = vec2Value(world)},
               std::move(params));
}

TweenHandle Tweener::localMoveTo(Node& node, Vec2 local, TweenParams params) {
  return start(node, {.property = TweenProperty::localPosition, .to = vec2Value(local)},
               std::move(params));
}

TweenHandle Tweener::localMoveFrom(Node& node, Vec2 offset, TweenParams params) {
  return start(node,
               {.property = TweenProperty::localPosition,
                .from = vec2Value(offset),
                .to = {},
                .relative = true},
               std::move(params));
}

TweenHandle Tweener::scaleTo(Node& node, Vec2 scale, TweenParams params) {
  return start(node, {.property = TweenProperty::scale, .to = vec2Value(scale)}, std::move(params));
}

TweenHandle Tweener::rotateTo(Node& node, float degrees, TweenParams params) {
  return start(node, {.property = TweenProperty::rotation, .to = {degrees, 0, 0, 0}},
               std::move(params));
}

TweenHandle Tweener::rotateBy(Node& node, float degrees, TweenParams params) {
  return start(node,
               {.property = TweenProperty::rotation, .to = {degrees, 0, 0, 0}, .relative = true},
               std::move(params));
}

TweenHandle Tweener::colorTo(Node& node, Color color, TweenParams params) {
  return start(node, {.property = TweenProperty::color, .to = colorValue(color)},
               std::move(params));
}

TweenHandle Tweener::fadeTo(Node& node, float alpha, TweenParams params) {
  return start(node, {.property = TweenProperty::alpha, .to = {alpha, 0, 0, 0}}, std::move(params));
}

TweenHandle Tweener::valueTo(Node& owner, float from, float to, std::function<void(float)> apply,
                             TweenParams params) {
  TweenHandle h =
      start(owner, {.from = TweenValue{from, 0, 0, 0}, .to = {to, 0, 0, 0}}, std::move(params));
  // Setting apply after the start is early enough, because start captures and writes nothing. The
  // lookup fails when start refused the node, and the empty handle is then returned.
  if (auto* s = find(h)) s->apply = std::move(apply);
  return h;
}

// --- Control --------------------------------------------------------------------------

Tweener::State* Tweener::find(TweenHandle handle) const {
  for (auto& s : tweens_)
    if (s->handle == handle && !s->dead) return s.get();
  return nullptr;
}

// Dead marks set by f are cleaned up in one pass after the loop, so erasing does not shift the
// indices while it runs.
template <class F>
int Tweener::forEach(const Node* node, std::string_view id, F&& f) {
  int n = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    State& s = *tweens_[i];
    if (!s.matches(node, id)) continue;
    f(s);
    ++n;
  }
  compact();
  return n;
}

bool Tweener::kill(TweenHandle handle) {
  State* s = find(handle);
  if (!s) return false;
  s->dead = true;
  compact();
  return true;
}

int Tweener::kill(Node& node, std::string_view id) {
  return forEach(&node, id, [](State& s) { s.dead = true; });
}

int Tweener::killId(std::string_view id) {
  return forEach(nullptr, id, [](State& s) { s.dead = true; });
}

// Also revives a finished tween that was kept. A captured tween shows its start value at once,
// even if a delay follows; an uncaptured one with a delay leaves the node alone until step
// captures it.
void Tweener::doRestart(State& s, double now) {
  s.startTime = now;
  s.paused = false;
  s.finished = false;
  Node* n = s.node.get();
  if (!n) return;
  // Without a delay the tween starts now, so it shows its start value now.
  if (!s.captured && s.params.delay <= 0) s.capture(*n);
  if (s.captured) s.write(*n, s.from);
}

// Zero elapsed time makes a later resume play from the beginning, delay included. Before the
// capture there is no start value to write, so the node stays as it is.
void Tweener::doRewind(State& s) {
  s.paused = true;
  s.pausedElapsed = 0;
  s.finished = false;
  if (Node* n = s.node.get(); n && s.captured) s.write(*n, s.from);
}

bool Tweener::restart(TweenHandle handle) {
  State* s = find(handle);
  if (s) doRestart(*s, app_.time());
  return s != nullptr;
}

int Tweener::restart(Node& node, std::string_view id) {
  double now = app_.time();
  return forEach(&node, id, [&](State& s) { doRestart(s, now); });
}

int Tweener::restartId(std::string_view id) {
  double now = app_.time();
  return forEach(nullptr, id, [&](State& s) { doRestart(s, now); });
}

void Tweener::doPause(State& s, double now) {
  if (s.paused) return;
  // The elapsed time includes the delay, so a pause during the delay keeps the rest of it.
  s.pausedElapsed = now - s.startTime;
  s.paused = true;
}

void Tweener::doResume(State& s, double now) {
  if (!s.paused || s.finished) return;
  // Shifts the start so that the pause does not count: started at 1 and paused at 3, the tween has
  // 2 seconds behind it, and a resume at 10 sets the start to 8.
  s.startTime = now - s.pausedElapsed;
  s.paused = false;
}

bool Tweener::pause(TweenHandle handle) {
  State* s = find(handle);
  if (s) doPause(*s, app_.time());
  return s != nullptr;
}

int Tweener::pause(Node& node, std::string_view id) {
  double now = app_.time();
  return forEach(&node, id, [&](State& s) { doPause(s, now); });
}

bool Tweener::resume(TweenHandle handle) {
  State* s = find(handle);
  if (s) doResume(*s, app_.time());
  return s != nullptr;
}

int Tweener::resume(Node& node, std::string_view id) {
  double now = app_.time();
  return forEach(&node, id, [&](State& s) { doResume(s, now); });
}

bool Tweener::rewind(TweenHandle handle) {
  State* s = find(handle);
  if (s) doRewind(*s);
  return s != nullptr;
}

int Tweener::rewind(Node& node, std::string_view id) {
  return forEach(&node, id, [&](State& s) { doRewind(s); });
}

// A tween still waiting for its delay counts as running.
bool Tweener::running(TweenHandle handle) const {
  const State* s = find(handle);
  return s && !s->paused && !s->finished && s->node;
}

bool Tweener::isTweening(const Node& node, std::string_view id) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](auto& s) { return s->matches(&node, id) && !s->paused && !s->finished; });
}

// Includes paused tweens and finished ones that were kept.
std::size_t Tweener::count() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](auto& s) { return !s->dead; });
}

// Erasing during step would shift the records under its index and its fixed bound, so the dead
// ones stay until step calls this at its end.
void Tweener::compact() {
  if (stepping_) return;
  std::erase_if(tweens_, [](auto& s) { return s->dead; });
}

// --- Stepping -------------------------------------------------------------------------

void Tweener::step(double time) {
  std::vector<std::function<void()>> done;
  stepping_ = true;
  // By index: an apply function may start tweens, which are stepped from the next frame.
  std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    State& s = *tweens_[i];
    if (s.dead || s.paused || s.finished) continue;
    Node* node = s.node.get();
    if (!node) {
      s.dead = true;
      continue;
    }
    // Negative while the delay lasts. The capture waits for that too, so changes made to the node
    // during the delay count towards the start value.
    double elapsed = time - s.startTime - s.params.delay;
    if (elapsed < 0) continue;
    if (!s.captured) s.capture(*node);
    int runs = s.runs();
    double run = 0, frac = 1;
    if (s.params.duration > 0) {
      double pos = elapsed / s.params.duration;
      run = std::floor(pos);
      frac = pos - run;
    }
    // Pins a finite tween to the end of its last run: with duration 2 and 3 runs, 7 seconds give
    // run 3, which becomes run 2 with frac 1. A late frame thus still writes the final value.
    if (runs > 0 && (run >= runs || s.params.duration <= 0)) {
      run = runs - 1;
      frac = 1;
      s.finished = true;
    } else if (s.params.duration <= 0) {
      frac = 1;  // an endless loop of zero length rests on its end value
    }
    // Odd runs go backward: duration 2 and 3 seconds elapsed give run 1 at frac 0.5. A yoyo of two
    // runs finishes on run 1 with frac 1, so its progress is 0 and it ends on the start value.
    bool backward = s.params.loop == Loop::yoyo && std::fmod(run, 2.0) == 1.0;
    float t = ease(s.params.ease, static_cast<float>(backward ? 1 - frac : frac));
    s.write(*node, lerpValue(s.from, s.to, t));
    if (s.finished) {
      if (!s.params.keep) s.dead = true;
      // Copied, not moved: compact may free the State before the callback runs, and a kept tween
      // needs its callback again after a restart.
      if (s.params.onComplete) done.push_back(s.params.onComplete);
    }
  }
  stepping_ = false;
  compact();
  // Runs with stepping_ cleared, so kills made by a callback can erase records at once.
  for (auto& f : done) f();
}

std::optional<double> Tweener::nextWake() const {
  std::optional<double> best;
  for (auto& s : tweens_) {
    if (s->dead || s->paused || s->finished || !s->params.onComplete || s->runs() < 0) continue;
    // Start 10, delay 1, duration 2 and 3 runs give 17. Endless tweens are skipped above, as they
    // have no end to wake for.
    double end = s->startTime + s->params.delay + std::max(0.0, s->params.duration) * s->runs();
    if (!best || end < *best) best = end;
  }
  return best;
}

}  // namespace engine::ui
