// The tween library: moves, scales, rotations, colour and alpha fades of nodes over engine
// time, with easing, delays, loops (restart or yoyo), ids, and a callback when a tween ends.
//
//   auto& tw = engine::ui::tweens();
//   tw.rotateBy(pointer, -3510, {.duration = 7, .ease = Ease::inOutQuad});
//   tw.colorTo(slotImage, Color::rgb(0, 157, 255), {.duration = 1});
//   tw.localMoveFrom(clickSlot, {0, 0.5f}, {.duration = 1.5, .loop = Loop::restart});
//   tw.restart(lifeIcon, "1");
//
// Tweens are stepped once per frame in the App's late-update phase, from engine time (a
// frame that comes late, or a jump of virtual time, lands on the right value). The start
// value is taken when the delay is over. A tween follows its node: when the node is freed
// its tweens end silently (no callback); tweens keep running while the node is inactive.
// A tween started with `keep` stays after its end so it can be restarted (layout tweens).
// Callbacks run after every tween of the frame has been stepped; they may start and kill
// tweens and destroy nodes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/ui/node_ref.h"
#include "engine/ui/tween_track.h"

namespace engine::ui {

enum class Loop { none, restart, yoyo };

struct TweenParams {
  double duration = 1;  // seconds of one run
  double delay = 0;     // seconds before the first run
  Ease ease = Ease::linear;
  Loop loop = Loop::none;
  int loops = -1;    // runs when looping (a yoyo leg is a run); -1 for endless
  std::string id{};  // for kill/restart by id; need not be unique
  std::function<void()> onComplete{};
  bool keep = false;    // stay after the end, for restart()
  bool paused = false;  // start paused (resume() or restart() plays it)
};

// Names one started tween; 0 names none.
struct TweenHandle {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TweenHandle, TweenHandle) = default;
};

class Tweener : public Service {
 public:
  // Hooks into `app`'s late-update phase and wake-ups.
  explicit Tweener(App& app);
  ~Tweener() override;
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;

  // --- Starting ---------------------------------------------------------------------
  // Every call returns an empty handle (and starts nothing) for a node that waits for
  // destruction.
  TweenHandle moveTo(Node& node, Vec2 world, TweenParams params);
  TweenHandle localMoveTo(Node& node, Vec2 local, TweenParams params);
  // Moves from `offset` away from the node's position back to where it stands.
  TweenHandle localMoveFrom(Node& node, Vec2 offset, TweenParams params);
  TweenHandle scaleTo(Node& node, Vec2 scale, TweenParams params);
  TweenHandle rotateTo(Node& node, float degrees, TweenParams params);
  // Turns by `degrees` relative to where the node stands at the start (negative: clockwise).
  TweenHandle rotateBy(Node& node, float degrees, TweenParams params);
  TweenHandle colorTo(Node& node, Color color, TweenParams params);
  TweenHandle fadeTo(Node& node, float alpha, TweenParams params);
  // A number from `from` to `to` handed to `apply` each frame; ends with `owner`.
  TweenHandle valueTo(Node& owner, float from, float to, std::function<void(float)> apply,
                      TweenParams params);
  TweenHandle start(Node& node, const TweenTrack& track, TweenParams params);

  // --- Control by handle, or by node and id (an empty id means every tween of the node;
  // the id-only forms act on every node). Each returns how many tweens it touched. -------
  bool kill(TweenHandle handle);
  int kill(Node& node, std::string_view id = {});
  int killId(std::string_view id);
  // Back to the start value and playing from the beginning (the delay too).
  bool restart(TweenHandle handle);
  int restart(Node& node, std::string_view id = {});
  int restartId(std::string_view id);
  bool pause(TweenHandle handle);
  int pause(Node& node, std::string_view id = {});
  bool resume(TweenHandle handle);
  int resume(Node& node, std::string_view id = {});
  // Back to the start value, paused.
  bool rewind(TweenHandle handle);
  int rewind(Node& node, std::string_view id = {});

  bool running(TweenHandle handle) const;  // started, not ended, not paused
  bool isTweening(const Node& node, std::string_view id = {}) const;
  std::size_t count() const;

  // Steps every tween to engine time `time` (the late-update hook calls this).
  void step(double time);
  // The earliest time a tween with a callback ends.
  std::optional<double> nextWake() const;

 private:
  struct State;
  State* find(TweenHandle handle) const;
  template <class F>
  int forEach(const Node* node, std::string_view id, F&& f);
  void doRestart(State& s, double now);
  void doPause(State& s, double now);
  void doResume(State& s, double now);
  void doRewind(State& s);
  void compact();

  App& app_;
  std::vector<std::unique_ptr<State>> tweens_;
  std::uint64_t nextId_ = 1;
  bool stepping_ = false;
  int lateHook_ = 0;
  int wakeSource_ = 0;
};

// The current App's tweener, created and hooked on first use.
Tweener& tweens();

}  // namespace engine::ui
