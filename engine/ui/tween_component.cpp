/*
 * Builds a tween from a layout entry and steers it for the component that owns it. fromLayout
 * parses the entry into a track and parameters, awake hands copies of both to the Tweener, and the
 * other calls reach the started tween through handle_. The handle is empty before awake and after
 * onDestroy, and the control methods then do nothing.
 */
#include "engine/ui/tween_component.h"

#include <nlohmann/json.hpp>

#include "engine/ui/layout_fields.h"

namespace engine::ui {

const std::initializer_list<std::pair<std::string_view, Loop>> kLoopNames = {
    {"none", Loop::none}, {"restart", Loop::restart}, {"yoyo", Loop::yoyo}};

TweenComponent::TweenComponent(TweenTrack track, TweenParams params, bool autoPlay)
    : track_(std::move(track)), params_(std::move(params)), autoPlay_(autoPlay) {
  // Without keep, Tweener::step would drop the tween at its end and restart() would find nothing
  // behind handle_.
  params_.keep = true;
}

std::unique_ptr<Component> TweenComponent::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry, {"id", "property", "from", "to", "by", "relative", "ease", "duration",
                           "delay", "loop", "loops", "autoPlay"});
  TweenTrack track = readTrack(entry.fields, entry);
  TweenParams params;
  params.id = stringField(entry, "id", "");
  // Tweener::start overwrites the track's easing with the one in the parameters, so the parsed
  // easing has to be copied here.
  params.ease = track.ease;
  params.duration = numberField(entry, "duration", 1);
  params.delay = numberField(entry, "delay", 0);
  params.loop = enumField(entry, "loop", kLoopNames, Loop::none);
  params.loops = intField(entry, "loops", -1);
  if (params.duration < 0 || params.delay < 0)
    entry.fail("duration and delay must not be negative");
  return std::make_unique<TweenComponent>(std::move(track), std::move(params),
                                          boolField(entry, "autoPlay", true));
}

void TweenComponent::awake() {
  // Works on a copy, because params_ is still read by id() and describe after the start.
  TweenParams p = params_;
  p.paused = !autoPlay_;
  handle_ = tweens().start(node(), track_, std::move(p));
}

void TweenComponent::onDestroy() {
  // Not tweens(): while the App shuts down the tweener may be gone already, and a freed
  // node's tweens end by themselves.
  if (auto* tweener = app().find<Tweener>(); tweener && handle_) tweener->kill(handle_);
  handle_ = {};
}

void TweenComponent::restart() {
  // Restarting clears the paused flag, so this also plays a tween created with autoPlay off.
  if (handle_) tweens().restart(handle_);
}

void TweenComponent::pause() {
  if (handle_) tweens().pause(handle_);
}

void TweenComponent::rewind() {
  if (handle_) tweens().rewind(handle_);
}

bool TweenComponent::playing() const { return handle_ && tweens().running(handle_); }

void TweenComponent::describe(nlohmann::json& out) const {
  out["id"] = params_.id;
  out["property"] = enumName(kPropertyNames, track_.property);
  out["playing"] = playing();
}

}  // namespace engine::ui
