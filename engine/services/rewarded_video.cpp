#include "engine/services/rewarded_video.h"

#include "engine/core/log.h"

namespace engine {

std::optional<AdNetwork> adNetworkNamed(std::string_view name) {
  if (name == "none") return AdNetwork::none;
  if (name == "local") return AdNetwork::local;
  return std::nullopt;
}

RewardedVideo::RewardedVideo(double lengthSeconds, AdNetwork network)
    : length_(lengthSeconds > 0 ? lengthSeconds : 0), network_(network) {
  if (length_ > 0 && network_ != AdNetwork::none) {
    app_ = &app();
    hook_ = app_->onFrame(FramePhase::update, [this](double dt) { tick(dt); });
  }
}

RewardedVideo::~RewardedVideo() {
  if (app_) app_->removeFrameHook(hook_);
}

bool RewardedVideo::show() {
  if (!available()) {
    log::info("Rewarded video: none available");
    return false;
  }
  ++shown_;
  log::info("Rewarded video: showing");
  if (length_ == 0) {
    finish();
    return true;
  }
  playing_ = true;
  remaining_ = length_;
  // Wake-up jumping in virtual time must not run past the end of the video.
  app_->requestWakeAt(app_->time() + length_);
  return true;
}

void RewardedVideo::close() {
  if (!playing_) return;
  playing_ = false;
  remaining_ = 0;
  log::info("Rewarded video: closed before the end");
}

void RewardedVideo::tick(double dt) {
  if (!playing_) return;
  remaining_ -= dt;
  if (remaining_ <= 0) finish();
}

void RewardedVideo::finish() {
  playing_ = false;
  remaining_ = 0;
  ++finished_;
  log::info("Rewarded video: finished");
  // The handler may show the next video at once; it runs after the state is settled.
  if (handler_) handler_();
}

}  // namespace engine
