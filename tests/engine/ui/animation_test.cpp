/*
 * Plays clips described in a layout's JSON and checks the values they leave on the nodes. The
 * fixture's load() builds Canvas/Page/Panel with the Animation component on Page, and has to run
 * before anim(), page() or panel() can find anything. A track acts on Page unless its target names
 * another node, and fx.frames() moves time on by the given seconds. The last two tests do without
 * that tree: one builds layouts that must be refused, the other restarts a Tween component by its
 * id.
 */
#include "engine/ui/animation.h"

#include <gtest/gtest.h>

#include "engine/ui/tween_component.h"
#include "ui_fixture.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::ui::Animation;
using nlohmann::json;

// A track without "from" starts at the node's present value, and a clip without "loop" plays once.
// In "bounce" the first track raises Panel by 10 within 0.5 s; the second waits those 0.5 s and
// brings it back, its from and to being offsets because it is relative.
const json kClips = json::parse(R"({
  "enter": { "tracks": [
      { "target": "Panel", "property": "scale", "from": [0, 0], "to": [1, 1], "duration": 1 } ] },
  "pulse": { "loop": "yoyo", "tracks": [ { "property": "alpha", "to": 0, "duration": 0.5 } ] },
  "spin": { "loop": "restart", "tracks": [ { "property": "rotation", "by": 90, "duration": 1 } ] },
  "bounce": { "tracks": [
      { "target": "Panel", "property": "localMove", "by": [0, 10], "duration": 0.5 },
      { "target": "Panel", "property": "localMove", "from": [0, 10], "to": [0, 0],
        "relative": true, "delay": 0.5, "duration": 0.5 } ] }
})");

struct AnimationTest : ::testing::Test {
  void load(bool playAutomatically) {
    fx.load({{"name", "Canvas"},
             {"children",
              {{{"name", "Page"},
                {"components",
                 {{{"type", "Animation"},
                   {"clip", "pulse"},
                   {"playAutomatically", playAutomatically},
                   {"clips", kClips}}}},
                {"children", {{{"name", "Panel"}}}}}}}});
  }
  Animation& anim() { return fx.component<Animation>("Canvas/Page"); }
  Node& page() { return fx.node("Canvas/Page"); }
  Node& panel() { return fx.node("Canvas/Page/Panel"); }
  engine::testing::UiFixture fx;
};

TEST_F(AnimationTest, PlaysAClipFromItsStartToItsEnd) {
  load(false);
  EXPECT_FALSE(anim().isPlaying());
  EXPECT_EQ(panel().rect().scale, (Vec2{1, 1}));
  ASSERT_TRUE(anim().play("enter"));
  EXPECT_EQ(panel().rect().scale, (Vec2{0, 0}));  // sampled at once
  fx.frames(0.5);
  EXPECT_NEAR(panel().rect().scale.x, 0.5, 1e-3);
  EXPECT_TRUE(anim().isPlaying("enter"));
  // 1.1 s in all, past the clip's 1 s, so the end value must be set exactly; hence the comparison
  // without a tolerance.
  fx.frames(0.6);
  EXPECT_EQ(panel().rect().scale, (Vec2{1, 1}));
  EXPECT_FALSE(anim().isPlaying());
  // A refused name leaves the current clip as it was.
  EXPECT_FALSE(anim().play("missing"));
  EXPECT_EQ(anim().clip(), "enter");
}

TEST_F(AnimationTest, RewindGoesBackToTheStartAndPlaysOn) {
  load(false);
  anim().play("enter");
  fx.frames(0.5);
  anim().rewind();
  EXPECT_EQ(panel().rect().scale, (Vec2{0, 0}));
  // Time counts from the rewind: 0.25 s gives 0.25, where playing on from before would give 0.75.
  fx.frames(0.25);
  EXPECT_NEAR(panel().rect().scale.x, 0.25, 1e-3);
}

TEST_F(AnimationTest, LoopsRestartOrGoBackAndForth) {
  load(false);
  // Alpha goes from 1 to 0 in 0.5 s and back in the next 0.5 s: 0.5 at 0.25 s, 0.5 again at 0.75 s
  // and 1 at 1 s.
  anim().play("pulse");
  fx.frames(0.25);
  EXPECT_NEAR(page().color.a, 0.5, 1e-3);
  fx.frames(0.5);  // 0.75 s: on the way back
  EXPECT_NEAR(page().color.a, 0.5, 1e-3);
  fx.frames(0.25);
  EXPECT_NEAR(page().color.a, 1, 1e-3);
  EXPECT_TRUE(anim().isPlaying());

  anim().play("spin");  // relative to the rest rotation, 0
  // One whole turn of 90 and half of the next: each restart begins again at 0, so the result is 45
  // and not 135.
  fx.frames(1.5);
  EXPECT_NEAR(page().rect().rotation, 45, 1e-3);
}

TEST_F(AnimationTest, TracksOnOneValueChainAsKeyframes) {
  load(false);
  anim().play("bounce");
  fx.frames(0.25);
  EXPECT_NEAR(panel().rect().position.y, 5, 1e-3);  // the later track waits its turn
  // At 0.75 s the second track is halfway from 10 down to 0.
  fx.frames(0.5);
  EXPECT_NEAR(panel().rect().position.y, 5, 1e-3);
  fx.frames(0.3);
  EXPECT_EQ(panel().rect().position, (Vec2{0, 0}));
}

TEST_F(AnimationTest, RelativeClipsStartFromWhereTheNodeIsAndNeverDrift) {
  load(false);
  panel().rect().position = {40, 0};  // placed by code after the layout was read
  anim().play("bounce");
  fx.frames(0.25);
  EXPECT_NEAR(panel().rect().position.y, 5, 1e-3);
  EXPECT_NEAR(panel().rect().position.x, 40, 1e-3);
  // Panel stands at y 5 here. Taking that as the new start would end the clip at 5 instead of 0.
  anim().play("bounce");  // restarted mid-way: same start, no drift
  fx.frames(1.1);
  EXPECT_EQ(panel().rect().position, (Vec2{40, 0}));
}

TEST_F(AnimationTest, DisablingFreezesAndEnablingGoesOn) {
  load(true);  // the default clip "pulse" plays at once
  EXPECT_TRUE(anim().isPlaying("pulse"));
  fx.frames(0.25);
  anim().setEnabled(false);
  EXPECT_FALSE(anim().isPlaying());
  fx.frames(1);
  EXPECT_NEAR(page().color.a, 0.5, 1e-3);
  // The second spent disabled does not count: 0.25 s before it and 0.25 s after it make up the 0.5
  // s that alpha needs to reach 0.
  anim().setEnabled(true);
  fx.frames(0.25);
  EXPECT_NEAR(page().color.a, 0, 1e-3);
  anim().stop();
  fx.frames(0.25);
  EXPECT_NEAR(page().color.a, 0, 1e-3);  // stopping leaves the values where they are
}

TEST_F(AnimationTest, MalformedClipsFailTheLayout) {
  struct Case {
    const char* what;
    json component;
  } cases[] = {
      {"unknown clip field",
       {{"type", "Animation"}, {"clips", {{"a", {{"tracks", json::array()}, {"speed", 2}}}}}}},
      {"track without an end",
       {{"type", "Animation"}, {"clips", {{"a", {{"tracks", {{{"property", "scale"}}}}}}}}}},
      {"unknown property",
       {{"type", "Animation"},
        {"clips", {{"a", {{"tracks", {{{"property", "size"}, {"to", 1}}}}}}}}}},
      {"bad ease",
       {{"type", "Animation"},
        {"clips",
         {{"a", {{"tracks", {{{"property", "alpha"}, {"to", 1}, {"ease", "bounce"}}}}}}}}}},
      {"default clip missing",
       {{"type", "Animation"}, {"clip", "b"}, {"clips", {{"a", {{"tracks", json::array()}}}}}}},
      {"unknown component field", {{"type", "Animation"}, {"clipz", json::object()}}},
  };
  for (auto& c : cases) {
    // Adding the layout is expected to succeed; the error belongs to build().
    fx.f.layouts.addLayout("Broken", {{"name", "Root"}, {"components", {c.component}}});
    EXPECT_THROW(fx.f.layouts.build("Broken"), engine::LayoutError) << c.what;
  }
}

TEST_F(AnimationTest, LayoutTweensRestartById) {
  fx.load({{"name", "Canvas"},
           {"children",
            {{{"name", "PanelShowCard"},
              {"components",
               {{{"type", "Tween"},
                 {"id", "openBig"},
                 {"property", "scale"},
                 {"from", {0.5, 0.5}},
                 {"to", {1, 1}},
                 {"duration", 1},
                 {"autoPlay", false}}}}}}}});
  Node& panel = fx.node("Canvas/PanelShowCard");
  auto& tween = fx.component<engine::ui::TweenComponent>("Canvas/PanelShowCard");
  fx.frames(0.5);
  EXPECT_FALSE(tween.playing());
  EXPECT_EQ(panel.rect().scale, (Vec2{1, 1}));
  // The second round shows that a finished tween can be started again. Halfway from 0.5 to 1 is
  // 0.75.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(fx.tweens().restart(panel, "openBig"), 1);
    EXPECT_EQ(panel.rect().scale, (Vec2{0.5f, 0.5f}));  // at its start at once
    fx.frames(0.5);
    EXPECT_NEAR(panel.rect().scale.x, 0.75, 0.01);
    fx.frames(0.6);
    EXPECT_EQ(panel.rect().scale, (Vec2{1, 1}));
  }
}

}  // namespace
