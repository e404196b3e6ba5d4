#include "engine/services/rewarded_video.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RewardedVideo, HeadlessVideosFinishAsSoonAsTheyAreShown) {
  App app(AppOptions{});
  RewardedVideo video;
  int rewards = 0;
  video.onFinished([&] { ++rewards; });
  EXPECT_TRUE(video.show());
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(video.playing());
  EXPECT_TRUE(video.show());
  EXPECT_EQ(rewards, 2);
}

TEST(RewardedVideo, ATimedVideoReportsOnceItsLengthOfEngineTimeHasPassed) {
  App app(AppOptions{});
  RewardedVideo video(5);
  int rewards = 0;
  video.onFinished([&] { ++rewards; });
  ASSERT_TRUE(video.show());
  EXPECT_FALSE(video.show());  // one at a time
  app.step(3);
  EXPECT_TRUE(video.playing());
  EXPECT_DOUBLE_EQ(video.remaining(), 2);
  EXPECT_EQ(rewards, 0);
  // Jumping to the next wake-up lands on the end of the video, not past it.
  ASSERT_TRUE(app.jumpToNextWake());
  EXPECT_DOUBLE_EQ(app.time(), 5);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(video.playing());
  EXPECT_EQ(video.shownCount(), 1);
  EXPECT_EQ(video.finishedCount(), 1);
}

TEST(RewardedVideo, ClosingTheVideoEarlyReportsNothing) {
  App app(AppOptions{});
  RewardedVideo video(5);
  int rewards = 0;
  video.onFinished([&] { ++rewards; });
  video.show();
  app.step(1);
  video.close();
  app.step(10);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(video.finishedCount(), 0);
  EXPECT_TRUE(video.show());
}


// A build without an ad network never has a video: show() refuses and nothing is reported.
TEST(RewardedVideo, WithoutAnAdNetworkNoVideoIsShown) {
  App app{AppOptions{}};
  RewardedVideo video(5, AdNetwork::none);
  int finished = 0;
  video.onFinished([&] { ++finished; });
  EXPECT_FALSE(video.available());
  EXPECT_FALSE(video.show());
  app.advance(10);
  EXPECT_FALSE(video.playing());
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(video.shownCount(), 0);
}

// The setting's names of the networks; any other is no network of this build.
TEST(RewardedVideo, AdNetworksByName) {
  EXPECT_EQ(adNetworkNamed("local"), AdNetwork::local);
  EXPECT_EQ(adNetworkNamed("none"), AdNetwork::none);
  EXPECT_EQ(adNetworkNamed("Local"), std::nullopt);
  EXPECT_EQ(adNetworkNamed(""), std::nullopt);
}

}  // namespace
}  // namespace engine
