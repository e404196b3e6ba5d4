/*
 * Tests how the scene manager switches scenes, in the background and by reloading, and that a
 * failed load keeps the current one. The fixture starts in "Login" with one layout that builds and
 * one that cannot. Background loads return a shared handle whose done, failed and progress fields
 * the tests read while they drive the app's virtual time.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "scene_fixture.h"

namespace {

using nlohmann::json;

struct SceneManagerTest : ::testing::Test {
  engine::testing::SceneFixture f;
  void SetUp() override {
    f.layouts.addLayout("Lobby", {{"name", "LobbyCanvas"}});
    // Two siblings of one name: the layout cannot be built.
    f.layouts.addLayout(
        "Broken", {{"name", "Canvas"}, {"children", {{{"name", "Twin"}}, {{"name", "Twin"}}}}});
    f.load("Login", {{"name", "LoginCanvas"}});
  }
};

TEST_F(SceneManagerTest, BackgroundLoadsSwitchAFewFramesLaterOrFailWithTheOldSceneKept) {
  struct Case {
    const char* scene;
    bool loads;
  } cases[] = {{"Lobby", true}, {"Broken", false}, {"Missing", false}};
  for (const auto& c : cases) {
    // The case that succeeds leaves Lobby active, so each round has to go back to Login first.
    f.scenes.loadNow("Login");
    engine::log::LogCapture capture;
    auto load = f.scenes.loadSceneAsync(c.scene);
    EXPECT_EQ(f.scenes.activeName(), "Login") << c.scene;
    // Headless runs jump from wake-up to wake-up; a load under way asks for its frames.
    for (int i = 0; i < 10 && !load->done && !load->failed; ++i)
      ASSERT_TRUE(f.app.jumpToNextWake()) << c.scene;
    EXPECT_EQ(load->done, c.loads) << c.scene;
    EXPECT_EQ(load->failed, !c.loads) << c.scene;
    EXPECT_EQ(load->progress, c.loads ? 1.f : 0.f) << c.scene;
    // Checks the switch itself, not just the flags: "Broken" exists but cannot be built, "Missing"
    // has no layout, and both must leave Login in place.
    EXPECT_EQ(f.scenes.activeName(), c.loads ? c.scene : "Login") << c.scene;
    EXPECT_EQ(capture.contains("background load"), !c.loads) << c.scene;
  }
}

TEST_F(SceneManagerTest, ALaterBackgroundLoadReplacesTheOneUnderWay) {
  auto first = f.scenes.loadSceneAsync("Broken");
  auto second = f.scenes.loadSceneAsync("Lobby");
  // The replaced load is marked failed at once, before any frame runs.
  EXPECT_TRUE(first->failed);
  f.app.advance(1);
  EXPECT_TRUE(second->done);
  EXPECT_FALSE(first->done);
  EXPECT_EQ(f.scenes.activeName(), "Lobby");
}

TEST_F(SceneManagerTest, ReloadingBuildsTheActiveSceneAfresh) {
  engine::Node* before = f.scenes.find("LoginCanvas");
  before->createChild("Added");
  f.scenes.reloadActive();
  EXPECT_EQ(f.scenes.find("LoginCanvas/Added"), before->find("Added"));  // not before the end
  // The rebuild happens in this frame and destroys the old nodes, so `before` must not be used
  // after it.
  f.app.runFrame();
  EXPECT_EQ(f.scenes.activeName(), "Login");
  EXPECT_NE(f.scenes.find("LoginCanvas"), nullptr);
  EXPECT_EQ(f.scenes.find("LoginCanvas/Added"), nullptr);
}

}  // namespace
