// Rewarded video: the game asks for a video and, when the viewer watched it to the end, the
// service reports a finished video to the game's handler (the match screen pays its prize).
//
// The ad network behind it is a build setting (`ad_network`, docs/online.md):
// - AdNetwork::local: our own network of one simulated video. With a length of 0 (headless
//   runs, tests) a video finishes as soon as it is shown. Otherwise it runs `length` seconds
//   of engine time while the window draws a panel from playing() and remaining(); the
//   window's close button calls close(), which ends the video without a report.
// - AdNetwork::none: a build without ads. No video is ever available; show() refuses.
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/app.h"

namespace engine {

enum class AdNetwork { none, local };

// The network of a setting's name ("none", "local"); nullopt for any other name.
std::optional<AdNetwork> adNetworkNamed(std::string_view name);

class RewardedVideo : public Service {
 public:
  using Finished = std::function<void()>;

  // Videos of `lengthSeconds` from `network`; above 0 they count down in the current App's
  // update phase.
  explicit RewardedVideo(double lengthSeconds = 0, AdNetwork network = AdNetwork::local);
  ~RewardedVideo() override;
  RewardedVideo(const RewardedVideo&) = delete;
  RewardedVideo& operator=(const RewardedVideo&) = delete;

  // The handler of finished videos (replaces an earlier one; an empty one removes it).
  void onFinished(Finished handler) { handler_ = std::move(handler); }

  // The network has a video to show now (never without a network).
  bool available() const { return network_ != AdNetwork::none && !playing_; }
  AdNetwork network() const { return network_; }

  // Starts a video. Returns false, and changes nothing, when none is available.
  bool show();
  // Ends the playing video early: nothing is reported.
  void close();

  bool playing() const { return playing_; }
  double remaining() const { return remaining_; }
  double length() const { return length_; }
  int shownCount() const { return shown_; }
  int finishedCount() const { return finished_; }

 private:
  void tick(double dt);
  void finish();

  double length_;
  AdNetwork network_;
  App* app_ = nullptr;
  int hook_ = 0;
  Finished handler_;
  bool playing_ = false;
  double remaining_ = 0;
  int shown_ = 0;
  int finished_ = 0;
};

inline RewardedVideo& rewardedVideo() { return app().get<RewardedVideo>(); }

}  // namespace engine
