/*
 * Reads clips from layout data and plays one at a time by writing node properties computed from
 * clip time. The constructor turns each clip into a ClipState with its tracks in delay order;
 * play(), rewind() and update() then go through sample(), which captures missing start values and
 * writes the tracks. Clip time is not summed up frame by frame: it is app time minus startTime_,
 * so rewinding and resuming only move startTime_.
 */
#include "engine/ui/animation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/ui/layout_fields.h"
#include "engine/ui/tween_component.h"

namespace engine::ui {
namespace {

AnimationClip readClip(const nlohmann::json& j, const ComponentEntry& entry) {
  if (!j.is_object()) entry.fail("a clip must be an object with \"tracks\"");
  AnimationClip clip;
  for (auto& [key, value] : j.items())
    if (key != "loop" && key != "tracks") entry.fail("unknown clip field \"" + key + "\"");
  if (auto it = j.find("loop"); it != j.end()) {
    ComponentEntry sub{j, entry.file, entry.nodePath};
    clip.loop = enumField(sub, "loop", kLoopNames, Loop::none);
  }
  auto tracks = j.find("tracks");
  // The loop below dereferences `tracks`, so this relies on fail() not returning.
  if (tracks == j.end() || !tracks->is_array()) entry.fail("a clip needs a \"tracks\" array");
  for (auto& t : *tracks) {
    if (!t.is_object()) entry.fail("a track must be an object");
    for (auto& [key, value] : t.items()) {
      static constexpr std::string_view known[] = {"target",   "property", "from",     "to",   "by",
                                                   "relative", "ease",     "duration", "delay"};
      if (std::find(std::begin(known), std::end(known), key) == std::end(known))
        entry.fail("unknown track field \"" + key + "\"");
    }
    ComponentEntry sub{t, entry.file, entry.nodePath};
    AnimationTrack track;
    track.target = stringField(sub, "target", "");
    track.track = readTrack(t, entry);
    track.duration = numberField(sub, "duration", 1);
    track.delay = numberField(sub, "delay", 0);
    if (track.duration < 0 || track.delay < 0)
      entry.fail("duration and delay must not be negative");
    clip.tracks.push_back(std::move(track));
  }
  return clip;
}

}  // namespace

double AnimationClip::length() const {
  double length = 0;
  for (auto& t : tracks) length = std::max(length, t.delay + t.duration);
  return length;
}

// Each ClipState points into clips_ and its track vectors, so clips_ must not change after
// construction. Without a named default, the first clip in name order becomes it. The sort is
// stable: tracks with equal delays keep their layout order, and the later one is written last.
Animation::Animation(std::map<std::string, AnimationClip, std::less<>> clips,
                     std::string defaultClip, bool playAutomatically_)
    : playAutomatically(playAutomatically_),
      clips_(std::move(clips)),
      defaultClip_(std::move(defaultClip)) {
  if (defaultClip_.empty() && !clips_.empty()) defaultClip_ = clips_.begin()->first;
  for (auto& [name, clip] : clips_) {
    ClipState state{&clip, {}};
    for (auto& t : clip.tracks) state.tracks.push_back({&t, false, std::nullopt});
    std::stable_sort(state.tracks.begin(), state.tracks.end(),
                     [](const Track& a, const Track& b) { return a.def->delay < b.def->delay; });
    for (std::size_t i = 0; i < state.tracks.size(); ++i) {
      auto& t = state.tracks[i];
      t.firstOfProperty =
          std::none_of(state.tracks.begin(), state.tracks.begin() + i, [&](auto& o) {
            return o.def->target == t.def->target && o.def->track.property == t.def->track.property;
          });
    }
    states_.emplace(name, std::move(state));
  }
}

std::unique_ptr<Component> Animation::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry, {"clip", "clips", "playAutomatically"});
  std::map<std::string, AnimationClip, std::less<>> clips;
  if (auto it = entry.fields.find("clips"); it != entry.fields.end()) {
    if (!it->is_object()) entry.fail("clips must be an object of named clips");
    for (auto& [name, clip] : it->items()) clips.emplace(name, readClip(clip, entry));
  }
  std::string defaultClip = stringField(entry, "clip", "");
  if (!defaultClip.empty() && !clips.count(defaultClip))
    entry.fail("default clip \"" + defaultClip + "\" is not among the clips");
  return std::make_unique<Animation>(std::move(clips), std::move(defaultClip),
                                     boolField(entry, "playAutomatically", true));
}

// Fills only empty bases, and does so for all tracks before sample() writes anything, so tracks
// chained on one property share the same start value. A target that is missing now is looked up
// again at the next sample.
void Animation::captureBases(ClipState& state) {
  for (auto& t : state.tracks) {
    if (t.base) continue;
    Node* target = t.def->target.empty() ? &node() : node().find(t.def->target);
    if (target) t.base = readProperty(*target, t.def->track.property);
  }
}

void Animation::sample(ClipState& state, double time) {
  captureBases(state);
  for (auto& t : state.tracks) {
    const AnimationTrack& def = *t.def;
    if (!t.firstOfProperty && time < def.delay) continue;
    Node* target = def.target.empty() ? &node() : node().find(def.target);
    if (!target || !t.base) continue;
    auto [from, to] = resolveTrack(def.track, *t.base);
    // Progress is not limited here: a first track with delay 0.5 and duration 0.25 gives -2 at
    // time 0, and values above 1 after its end. Holding the end values therefore rests on ease()
    // and lerpValue(). A zero duration jumps from 0 to 1 at the delay, without dividing.
    float progress = def.duration > 0 ? static_cast<float>((time - def.delay) / def.duration)
                                      : (time >= def.delay ? 1.f : 0.f);
    writeProperty(*target, def.track.property, lerpValue(from, to, ease(def.track.ease, progress)));
  }
}

double Animation::elapsed() const { return app().time() - startTime_; }

bool Animation::play(std::string_view name) {
  if (name.empty()) name = defaultClip_;
  auto it = states_.find(name);
  if (it == states_.end()) return false;
  // A clip started while another plays keeps the values it started from last time, so a
  // relative bounce restarted mid-way never drifts.
  if (!playing_)
    for (auto& t : it->second.tracks) t.base.reset();
  current_ = it->first;
  playing_ = true;
  startTime_ = app().time();
  // A clip started while the component is disabled then begins at 0 when onEnable() runs.
  heldElapsed_ = 0;
  sample(it->second, 0);
  return true;
}

// Leaves playing_ and the captured bases alone, so a stopped clip shows its start but does not
// run.
void Animation::rewind() {
  auto it = states_.find(current_);
  if (it == states_.end()) return;
  startTime_ = app().time();
  heldElapsed_ = 0;
  sample(it->second, 0);
}

void Animation::stop() { playing_ = false; }

bool Animation::isPlaying(std::string_view name) const {
  return playing_ && isActiveAndEnabled() && (name.empty() || name == current_);
}

void Animation::onEnable() {
  // Disabled at clip time 0.4 and enabled at app time 10, the clip gets startTime_ 9.6 and goes on
  // from 0.4.
  if (playing_)
    startTime_ = app().time() - heldElapsed_;
  else if (playAutomatically)
    play();
}

void Animation::onDisable() {
  if (playing_) heldElapsed_ = elapsed();
}

void Animation::update() {
  if (!playing_) return;
  auto it = states_.find(current_);
  if (it == states_.end()) return;
  ClipState& state = it->second;
  double length = state.clip->length();
  double t = elapsed();
  // An empty or zero-length clip ends at once even when set to loop, which also keeps the division
  // below from a zero length.
  if (state.clip->loop == Loop::none || length <= 0) {
    if (t >= length) {
      // The last sample falls exactly on the end, however far the frame overshot it.
      t = length;
      playing_ = false;
    }
  } else {
    double cycle = std::floor(t / length);
    t -= cycle * length;
    // Odd cycles run backwards: with length 2, elapsed 2.5 is cycle 1 at 0.5, which is sampled at
    // 1.5.
    if (state.clip->loop == Loop::yoyo && std::fmod(cycle, 2.0) == 1.0) t = length - t;
  }
  sample(state, t);
}

void Animation::describe(nlohmann::json& out) const {
  out["clip"] = current_;
  out["playing"] = isPlaying();
  auto names = nlohmann::json::array();
  for (auto& [name, clip] : clips_) names.push_back(name);
  out["clips"] = names;
}

}  // namespace engine::ui
