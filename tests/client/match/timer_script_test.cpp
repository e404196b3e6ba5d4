/*
 * Runs a three-second timeout on a live board and checks that nothing happens before it expires,
 * and that expiry logs its message and replaces the game controller.
 */
#include "client/match/timer_script.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::BoardFixture;

TEST(TimeoutTimer, AtZeroLogsAndReloadsTheOpenScene) {
  BoardFixture f;
  engine::log::LogCapture capture;
  // Kept only to compare addresses; after the reload it must not be dereferenced.
  GameScript* before = f.game;
  auto& timeout = f.game->node().createChild("Timeout").addComponent<TimerTimeoutScript>();
  f.app.runFrame();
  timeout.StartTimer(3);
  // Half a second is still left here.
  f.app.advance(2.5);
  EXPECT_FALSE(capture.contains("TimerLogin Ended"));
  EXPECT_EQ(GameScript::instance(), before);
  f.runUntil([&] { return capture.contains("TimerLogin Ended"); }, 2);
  f.app.runFrame();
  EXPECT_TRUE(capture.contains("TimerLogin Ended"));
  // A fresh screen of the same scene, its own controller.
  EXPECT_NE(GameScript::instance(), before);
  EXPECT_NE(GameScript::instance(), nullptr);
}

}  // namespace
}  // namespace quorlin
