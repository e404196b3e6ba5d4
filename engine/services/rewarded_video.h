// Rewarded video: the game asks for a video and, when the viewer watched it to the end, the
// service reports a finished video to the game's handler (the match screen pays its prize).
//
// There is no ad network: the video is simulated. With a length of 0 (headless runs, tests) a
// video finishes as soon as it is shown. Otherwise it runs `length` seconds of engine time
// while the window draws a panel from playing() and remaining(); the window's close button
// calls close(), which ends the video without a report. Main thread only.
#pragma once

#include <functional>

#include "engine/core/app.h"

namespace engine {

class RewardedVideo : public Service {
 public:
  using Finished = std::function<void()>;

  // A video of `lengthSeconds`; above 0 it counts down in the current App's update phase.
  explicit RewardedVideo(double lengthSeconds = 0);
  ~RewardedVideo() override;
  RewardedVideo(const RewardedVideo&) = delete;
  RewardedVideo& operator=(const RewardedVideo&) = delete;

  // The handler of finished videos (replaces an earlier one; an empty one removes it).
  void onFinished(Finished handler) { handler_ = std::move(handler); }

  // Starts a video. Returns false, and changes nothing, while one is already playing.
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
