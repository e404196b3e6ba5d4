/*
 * Checks the tweener by starting tweens on nodes, moving engine time forward and reading the
 * node's values back. The cases cover the easing curves, each kind of target value, delays, loops
 * and control by id. They also cover what happens when nodes are destroyed or tweens are started
 * while others run. Time moves only through the app, by advance(), runFrame() or jumpToNextWake(),
 * so the expected values can be worked out exactly.
 */
#include "engine/ui/tweener.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/canvas_group.h"
#include "ui_fixture.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::ui::Ease;
using engine::ui::Loop;
using engine::ui::Tweener;
using engine::ui::TweenParams;

struct TweenerTest : ::testing::Test {
  TweenerTest() {
    // Parent is offset so that world and local positions differ: Item is at (10, 20) locally and
    // at (110, 20) in the world.
    fx.load({{"name", "Canvas"},
             {"children",
              {{{"name", "Parent"},
                {"rect", {{"position", {100, 0}}}},
                {"children", {{{"name", "Item"}, {"rect", {{"position", {10, 20}}}}}}}}}}});
  }
  Node& item() { return fx.node("Canvas/Parent/Item"); }
  engine::testing::UiFixture fx;
};

TEST(Ease, CurvesMeetTheirKnownPoints) {
  // inOutQuad gives 2 * 0.25 * 0.25 = 0.125 at a quarter and mirrors that to 0.875 at three
  // quarters. Times outside 0..1 are clamped, so 1.5 gives 1 and -1 gives 0.
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {{Ease::linear, 0.25f, 0.25f},  {Ease::linear, 1.5f, 1.f},
               {Ease::inOutQuad, 0.f, 0.f},   {Ease::inOutQuad, 0.25f, 0.125f},
               {Ease::inOutQuad, 0.5f, 0.5f}, {Ease::inOutQuad, 0.75f, 0.875f},
               {Ease::inOutQuad, 1.f, 1.f},   {Ease::inOutQuad, -1.f, 0.f}};
  for (auto& c : cases) EXPECT_FLOAT_EQ(engine::ui::ease(c.ease, c.t), c.expected) << c.t;
}

TEST_F(TweenerTest, EveryKindEndsOnItsTarget) {
  // Each case gets its own node at (10, 20) under Parent. A world target of (0, 0) therefore means
  // a local x of -100, and a "from" tween ends on the position the node had at the start. Rotation
  // isn't wrapped: -45 - 3600 stays -3645. A fade acts on the canvas group if the node has one and
  // then leaves the colour's alpha at 1.
  struct Case {
    const char* name;
    std::function<void(Tweener&, Node&)> start;
    std::function<void(Node&)> check;
  } cases[] = {
      {"move (world)",
       [](Tweener& t, Node& n) {
         t.moveTo(n, {0, 0}, {.duration = 0.5});
       },
       [](Node& n) {
         EXPECT_NEAR(n.worldPosition().x, 0, 1e-4);
         EXPECT_NEAR(n.rect().position.x, -100, 1e-4);
       }},
      {"local move",
       [](Tweener& t, Node& n) {
         t.localMoveTo(n, {5, -5}, {.duration = 0.5});
       },
       [](Node& n) {
         EXPECT_EQ(n.rect().position, (Vec2{5, -5}));
       }},
      {"local move from",
       [](Tweener& t, Node& n) {
         t.localMoveFrom(n, {0, 50}, {.duration = 0.5});
       },
       [](Node& n) {
         EXPECT_EQ(n.rect().position, (Vec2{10, 20}));
       }},
      {"scale",
       [](Tweener& t, Node& n) {
         t.scaleTo(n, {3, 2}, {.duration = 0.5});
       },
       [](Node& n) {
         EXPECT_EQ(n.rect().scale, (Vec2{3, 2}));
       }},
      {"rotate by (relative)",
       [](Tweener& t, Node& n) {
         n.rect().rotation = -45;
         t.rotateBy(n, -3600, {.duration = 0.5, .ease = Ease::inOutQuad});
       },
       [](Node& n) { EXPECT_FLOAT_EQ(n.rect().rotation, -3645); }},
      {"colour",
       [](Tweener& t, Node& n) { t.colorTo(n, Color::rgb(0, 157, 255), {.duration = 0.5}); },
       [](Node& n) { EXPECT_EQ(n.color, Color::rgb(0, 157, 255)); }},
      {"alpha of the colour", [](Tweener& t, Node& n) { t.fadeTo(n, 0.25f, {.duration = 0.5}); },
       [](Node& n) {
         EXPECT_EQ(n.color, (Color{1, 1, 1, 0.25f}));
       }},
      {"alpha of the canvas group",
       [](Tweener& t, Node& n) {
         n.addComponent<engine::ui::CanvasGroup>();
         t.fadeTo(n, 0, {.duration = 0.5});
       },
       [](Node& n) {
         EXPECT_EQ(n.getComponent<engine::ui::CanvasGroup>()->alpha, 0);
         EXPECT_EQ(n.color.a, 1);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& n = fx.node("Canvas/Parent").createChild(c.name);
    n.rect().position = {10, 20};
    c.start(fx.tweens(), n);
    // Runs past the 0.5 s duration, so the checks see the final value and not one from the last
    // step before it.
    fx.frames(0.6);
    c.check(n);
  }
  // Finished tweens are dropped, so none may be left after all the cases.
  EXPECT_EQ(fx.tweens().count(), 0u);
}

TEST_F(TweenerTest, EasedMiddleValues) {
  fx.tweens().localMoveTo(item(), {110, 20}, {.duration = 1, .ease = Ease::inOutQuad});
  fx.f.app.advance(0.25);
  EXPECT_NEAR(item().rect().position.x, 10 + 100 * 0.125f, 1e-3);
  fx.f.app.advance(0.5);
  EXPECT_NEAR(item().rect().position.x, 10 + 100 * 0.875f, 1e-3);
}

TEST_F(TweenerTest, TheStartValueIsTakenWhenTheDelayEnds) {
  fx.tweens().localMoveTo(item(), {0, 0}, {.duration = 1, .delay = 0.5});
  fx.f.app.advance(0.25);
  EXPECT_EQ(item().rect().position, (Vec2{10, 20}));
  item().rect().position = {100, 100};  // moved by something else before the tween runs
  // The run goes from the new x of 100 to 0, so halfway it is at 50. A start value taken at the
  // call would give 5.
  fx.f.app.advance(0.75);               // 0.5 s into the run
  EXPECT_NEAR(item().rect().position.x, 50, 1e-3);
}

TEST_F(TweenerTest, OnCompleteRunsOnceAndWakeJumpingLandsOnIt) {
  int done = 0;
  double doneAt = -1;
  fx.tweens().scaleTo(item(), {2, 2}, {.duration = 1.5, .onComplete = [&] {
                                         ++done;
                                         doneAt = fx.f.app.time();
                                       }});
  // Jumps from wake to wake until none is pending. The end of the tween must be a wake of its own,
  // since doneAt has to be 1.5 and not the time of some later frame.
  while (fx.f.app.jumpToNextWake()) {
  }
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(doneAt, 1.5, 1e-9);
  EXPECT_EQ(item().rect().scale, (Vec2{2, 2}));
}

TEST_F(TweenerTest, LoopsRestartOrGoBackAndForth) {
  auto& yoyo = fx.node("Canvas").createChild("Yoyo");
  int done = 0;
  // Both runs count as one tween, so onComplete fires once, after the second.
  fx.tweens().localMoveTo(
      item(), {110, 20},
      {.duration = 1, .loop = Loop::restart, .loops = 2, .onComplete = [&] { ++done; }});
  // Without a loop count the tween has no end. It reaches 90 at 1 s, is back at 0 at 2 s and at 90
  // again at 3 s.
  fx.tweens().rotateTo(yoyo, 90, {.duration = 1, .loop = Loop::yoyo});
  fx.f.app.advance(1.5);
  EXPECT_NEAR(item().rect().position.x, 60, 1e-3);  // halfway through the second run
  EXPECT_NEAR(yoyo.rect().rotation, 45, 1e-3);      // halfway back
  fx.f.app.advance(0.5);
  EXPECT_NEAR(yoyo.rect().rotation, 0, 1e-3);
  fx.f.app.advance(1);
  EXPECT_EQ(item().rect().position, (Vec2{110, 20}));
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(yoyo.rect().rotation, 90, 1e-3);  // an endless yoyo goes on
  EXPECT_TRUE(fx.tweens().isTweening(yoyo));
}

TEST_F(TweenerTest, KillAndRestartById) {
  auto& other = fx.node("Canvas").createChild("Other");
  // The id "1" is used on two nodes on purpose: kill() is limited to one node, while killId()
  // reaches all of them.
  fx.tweens().scaleTo(item(), {2, 2}, {.duration = 1, .id = "1"});
  fx.tweens().rotateTo(item(), 90, {.duration = 1, .id = "2"});
  fx.tweens().scaleTo(other, {3, 3}, {.duration = 2, .id = "1"});
  fx.f.app.advance(0.5);

  EXPECT_EQ(fx.tweens().kill(item(), "1"), 1);  // only that node's tween "1"
  EXPECT_TRUE(fx.tweens().isTweening(other, "1"));
  EXPECT_EQ(fx.tweens().restart(item(), "2"), 1);
  EXPECT_FLOAT_EQ(item().rect().rotation, 0);  // back to its start at once
  fx.f.app.advance(0.5);
  EXPECT_NEAR(item().rect().rotation, 45, 1e-3);
  EXPECT_NEAR(item().rect().scale.x, 1.5, 1e-3);  // the killed tween stopped where it was

  // Only the tween on Other is left to count, as the one on Item was killed above.
  EXPECT_EQ(fx.tweens().killId("1"), 1);  // every node
  EXPECT_EQ(fx.tweens().restart(item(), "missing"), 0);
}

TEST_F(TweenerTest, KeptTweensRestartAfterTheirEndAndRewindPauses) {
  // Without keep a finished tween is gone and couldn't be restarted by its id.
  auto h = fx.tweens().scaleTo(item(), {2, 2}, {.duration = 1, .id = "openBig", .keep = true});
  fx.f.app.advance(1.5);
  EXPECT_FALSE(fx.tweens().running(h));
  EXPECT_EQ(fx.tweens().restart(item(), "openBig"), 1);
  fx.f.app.advance(0.5);
  // The restart runs from the first start value of 1, so halfway gives 1.5. Starting from the
  // current scale of 2 would show no movement.
  EXPECT_NEAR(item().rect().scale.x, 1.5, 1e-3);
  EXPECT_EQ(fx.tweens().rewind(item()), 1);
  EXPECT_EQ(item().rect().scale, (Vec2{1, 1}));
  fx.f.app.advance(0.5);
  EXPECT_EQ(item().rect().scale, (Vec2{1, 1}));  // paused
  // The tween goes on from its rewound start, so a quarter of the way gives 1.25.
  fx.tweens().resume(item());
  fx.f.app.advance(0.25);
  EXPECT_NEAR(item().rect().scale.x, 1.25, 1e-3);
}

TEST_F(TweenerTest, TweensOnDestroyedNodesEndSilently) {
  bool called = false;
  fx.tweens().moveTo(item(), {0, 0}, {.duration = 1, .onComplete = [&] { called = true; }});
  // The callback itself checks that Parent still exists, so a call made after the destruction
  // would fail the test.
  fx.tweens().valueTo(item(), 0, 1, [&](float) { ASSERT_TRUE(fx.f.scenes.find("Canvas/Parent")); },
                      {.duration = 1});
  fx.f.app.advance(0.5);
  Node& parent = fx.node("Canvas/Parent");
  // Item goes with its parent, so its tweens must end although destroy() was not called on Item
  // itself.
  fx.f.scenes.active()->destroy(parent);
  EXPECT_FALSE(fx.tweens().scaleTo(parent, {2, 2}, {}));  // nothing starts on a dying node
  // Goes past the planned end at 1 s, where onComplete would have run if the tween were still
  // alive.
  fx.f.app.advance(1);
  EXPECT_FALSE(called);
  EXPECT_EQ(fx.tweens().count(), 0u);
}

TEST_F(TweenerTest, CallbacksMayStartTweensAndDestroyNodes) {
  auto& second = fx.node("Canvas").createChild("Second");
  // The callback adds a tween and frees the node whose tween is just ending, all during the
  // tweener's own update. The scale tween on Second ends at the same moment and must still reach
  // its target.
  fx.tweens().scaleTo(item(), {2, 2},
                      {.duration = 0.5, .onComplete = [&] {
                         fx.tweens().rotateTo(second, 30, {.duration = 0.5});
                         fx.f.scenes.active()->destroyImmediate(fx.node("Canvas/Parent"));
                       }});
  fx.tweens().scaleTo(second, {4, 4}, {.duration = 0.5});
  // The rotation starts at 0.5 s and ends at 1 s, so 1.1 s covers both stages.
  fx.f.app.advance(1.1);
  EXPECT_EQ(fx.f.scenes.find("Canvas/Parent"), nullptr);
  EXPECT_EQ(second.rect().scale, (Vec2{4, 4}));
  EXPECT_FLOAT_EQ(second.rect().rotation, 30);
}

TEST_F(TweenerTest, EachFrameShowsTheValueOfItsEngineTime) {
  fx.tweens().colorTo(item(), Color{0, 0, 0, 1}, {.duration = 1});
  fx.f.app.runFrame();
  // The first frame already shows the value for 1/60 s of a one-second fade from white, not the
  // start value.
  EXPECT_NEAR(item().color.r, 1 - 1.0 / 60, 1e-3);
}

}  // namespace
