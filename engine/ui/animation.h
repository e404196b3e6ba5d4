// Animation: named clips kept as data in the layout, each made of tween tracks on the node
// or its descendants, played one at a time ("enter", "exit", "bounce", "FADE", attention
// pulses).
//
//   { "type": "Animation", "clip": "enter", "playAutomatically": true,
//     "clips": { "enter": { "loop": "none", "tracks": [
//         { "target": "Panel", "property": "scale", "from": [0.8, 0.8], "to": [1, 1],
//           "duration": 0.25, "delay": 0, "ease": "inOutQuad" } ] } } }
//
// A track changes one property of its target ("" or absent: the animation's own node; else
// a path below it) from "from" to "to" between "delay" and "delay" + "duration" of clip
// time; without "from" (or with "relative") it starts from the value the target has when
// the clip is played while no clip plays (a clip started in the middle of another keeps the
// values it started from before, so a relative bounce restarted mid-way never drifts). Before its
// delay a track holds its start value only when no earlier track of the clip drives the same
// property, so tracks chain as keyframes. "loop" is "none" (stop at the end), "restart" or "yoyo".
//
// play() starts a clip from its beginning and samples it at once; rewind() brings the
// current clip back to its beginning (sampled at once); stop() ends playing and leaves the
// values where they are. Disabling the component freezes the clip where it is; enabling it
// again goes on from there, or plays the default clip when "playAutomatically" is set and
// nothing is playing. Clip time is engine time, sampled in update(). A missing target is
// skipped. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/tweener.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

struct AnimationTrack {
  std::string target;  // path below the animation's node; empty for the node itself
  TweenTrack track;
  double delay = 0;
  double duration = 0;
};

struct AnimationClip {
  std::vector<AnimationTrack> tracks;
  Loop loop = Loop::none;
  double length() const;
};

class Animation : public Component {
 public:
  Animation(std::map<std::string, AnimationClip, std::less<>> clips, std::string defaultClip,
            bool playAutomatically);
  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "Animation"; }
  void describe(nlohmann::json& out) const override;

  // Plays clip `name` (the default clip when empty) from its start; false when there is no
  // such clip (nothing changes then).
  bool play(std::string_view name = {});
  void rewind();
  void stop();
  // True while a clip (or the clip `name`) plays; a disabled animation does not play.
  bool isPlaying(std::string_view name = {}) const;
  bool hasClip(std::string_view name) const { return clips_.count(name) > 0; }
  // The clip playing or played last ("" before any).
  const std::string& clip() const { return current_; }
  const std::string& defaultClip() const { return defaultClip_; }
  bool playAutomatically = true;

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  struct Track {
    const AnimationTrack* def;
    bool firstOfProperty;  // no earlier track drives this target's property
    std::optional<TweenValue> base;
  };
  struct ClipState {
    const AnimationClip* clip;
    std::vector<Track> tracks;  // ordered by delay
  };
  void captureBases(ClipState& state);
  void sample(ClipState& state, double t);
  double elapsed() const;

  std::map<std::string, AnimationClip, std::less<>> clips_;
  std::map<std::string, ClipState, std::less<>> states_;
  std::string defaultClip_;
  std::string current_;
  bool playing_ = false;
  double startTime_ = 0;
  double heldElapsed_ = 0;  // while disabled
};

}  // namespace engine::ui
