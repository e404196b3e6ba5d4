/*
 * Pins down when components receive their notices and how activation, destruction, routines and
 * scene loads affect them. Recorders append "tag.notice" strings to one shared list; a test
 * changes the tree, runs frames or advances virtual time, then compares the list. Awake, enable
 * and disable follow a change of activation at once, while start, update, delayed destruction and
 * scene switches need a frame. The later tests check tree lookups, parent changes and the virtual
 * clock through nodes and the app instead of the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "scene_fixture.h"

namespace {

using engine::Node;
using engine::Routine;

// One list for all recorders, so the order between components shows as well as the order within
// one. It is global and keeps an earlier test's entries until SetUp clears it.
std::vector<std::string> events;

class Recorder : public engine::Behaviour {
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  std::string typeName() const override { return "Recorder"; }
  void awake() override { events.push_back(tag_ + ".awake"); }
  void onEnable() override { events.push_back(tag_ + ".enable"); }
  void start() override { events.push_back(tag_ + ".start"); }
  void update() override { events.push_back(tag_ + ".update"); }
  void onDisable() override { events.push_back(tag_ + ".disable"); }
  void onDestroy() override { events.push_back(tag_ + ".destroy"); }
  void onApplicationPause(bool p) override { events.push_back(tag_ + (p ? ".pause" : ".resume")); }

  // Never ends by itself: the engine has to stop it. It reads tag_ through the component, so
  // resuming it after the component is destroyed would touch a dead object. The wait comes before
  // the entry, so nothing is recorded during the first second.
  Routine ticking() {
    while (true) {
      co_await engine::wait(1);
      events.push_back(tag_ + ".tick");
    }
  }

 private:
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    f.load("Main", {{"name", "Canvas"}});
  }
  // Dereferences the lookup unchecked, so it may be used only while a scene with a Canvas is
  // loaded, not after a switch to a scene without one.
  Node& root() { return *f.scenes.find("Canvas"); }
  engine::testing::SceneFixture f;
};

TEST_F(LifecycleTest, RunsInOrderAndAgainOnReactivation) {
  Node& panel = root().createChild("Panel");
  // The node is active, so awake and enable run inside this call; start is held back until the
  // first frame.
  panel.addComponent<Recorder>("p");
  EXPECT_EQ(events, (std::vector<std::string>{"p.awake", "p.enable"}));
  f.app.runFrame();
  f.app.runFrame();
  EXPECT_EQ(events,
            (std::vector<std::string>{"p.awake", "p.enable", "p.start", "p.update", "p.update"}));

  events.clear();
  // The frame between the two switches must add nothing, since an inactive panel gets no update.
  panel.setActive(false);
  f.app.runFrame();
  panel.setActive(true);
  f.app.runFrame();
  // No second awake or start: a page activated again only runs its enable step again.
  EXPECT_EQ(events, (std::vector<std::string>{"p.disable", "p.enable", "p.update"}));

  events.clear();
  // This only requests the destruction. The panel still takes part in the next frame's update and
  // gets disable and destroy after it.
  f.scenes.active()->destroy(panel);
  EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
  f.app.runFrame();
  EXPECT_EQ(events, (std::vector<std::string>{"p.update", "p.disable", "p.destroy"}));
  EXPECT_EQ(root().find("Panel"), nullptr);
}

TEST_F(LifecycleTest, InactiveNodesWakeOnlyWhenFirstActivated) {
  Node& hidden = root().createChild("Hidden");
  // Must come before the recorder is added, or awake would run at once. Inner itself is never
  // switched off; its inactive parent is enough to hold its notices back.
  hidden.setActive(false);
  Node& inner = hidden.createChild("Inner");
  inner.addComponent<Recorder>("i");
  f.app.runFrame();
  EXPECT_TRUE(events.empty());
  hidden.setActive(true);
  f.app.runFrame();
  EXPECT_EQ(events, (std::vector<std::string>{"i.awake", "i.enable", "i.start", "i.update"}));
  EXPECT_TRUE(inner.activeInHierarchy());
}

TEST_F(LifecycleTest, RoutinesDieWithTheirOwnerAndWithDeactivation) {
  Node& a = root().createChild("A");
  auto& ra = a.addComponent<Recorder>("a");
  ra.startRoutine(ra.ticking());
  Node& b = root().createChild("B");
  auto& rb = b.addComponent<Recorder>("b");
  rb.startRoutine(rb.ticking());
  // Drops the awake and enable entries, so that only what happens after the two routines are
  // stopped is examined.
  events.clear();

  a.setActive(false);                      // stops a's routines
  f.scenes.active()->destroyImmediate(b);  // stops b's routines
  // Long enough for several ticks from each routine, had either survived.
  f.app.advance(3);
  for (auto& e : events) EXPECT_EQ(e.find(".tick"), std::string::npos) << e;
  // Stopped routines must also be gone from the scheduler, not merely silent.
  EXPECT_EQ(f.app.routines().count(), 0u);

  // Disabling the component alone keeps its routines, as the engine's contract says.
  a.setActive(true);
  // Reactivation does not bring the stopped routine back, so a new one is needed; a revived one
  // would add a second tick below.
  ra.startRoutine(ra.ticking());
  ra.setEnabled(false);
  events.clear();
  // Just past the first tick at one second and well short of the second at two. The disabled
  // component gets no start or update, so the tick stands alone.
  f.app.advance(1.01);
  EXPECT_EQ(events, (std::vector<std::string>{"a.tick"}));
}

TEST_F(LifecycleTest, DelayedDestroyAndPauseNotices) {
  Node& a = root().createChild("A");
  a.addComponent<Recorder>("a");
  f.scenes.active()->destroy(a, 2.0);
  f.app.setPaused(true);
  f.app.setPaused(false);
  // Half a second short of the delay, so the node must still be there.
  f.app.advance(1.5);
  EXPECT_NE(root().find("A"), nullptr);
  events.clear();
  // Also ends when jumpToNextWake returns false, so a node that is never destroyed fails the check
  // below.
  while (root().find("A") && f.app.jumpToNextWake()) {
  }
  EXPECT_EQ(root().find("A"), nullptr);
  // The destruction may fall up to one thirtieth of a second from the exact delay.
  EXPECT_NEAR(f.app.time(), 2.0, 1.0 / 30);
  EXPECT_EQ(events.back(), "a.destroy");
}

TEST_F(LifecycleTest, PersistentNodesSurviveSceneLoads) {
  Node& keeper = root().createChild("Keeper");
  keeper.addComponent<Recorder>("k");
  Node& gone = root().createChild("Gone");
  gone.addComponent<Recorder>("g");
  f.scenes.dontDestroyOnLoad(keeper);
  // Gets start and the first update out of the way, so the list compared below covers only the
  // frame that switches scenes.
  f.app.runFrame();
  events.clear();

  f.layouts.addLayout("Next", {{"name", "Other"}});
  // Takes effect during the next frame: both recorders are updated once more before the old scene
  // is unloaded.
  f.scenes.loadScene("Next");
  f.app.runFrame();
  EXPECT_EQ(f.scenes.activeName(), "Next");
  EXPECT_NE(f.scenes.find("Keeper"), nullptr);
  EXPECT_EQ(f.scenes.find("Gone"), nullptr);
  // The moved node got no notices; the unloaded one was told it goes.
  std::vector<std::string> expected{"k.update", "g.update", "g.disable", "g.destroy"};
  EXPECT_EQ(events, expected);
  // The kept node must go on receiving updates next to the new scene.
  f.app.runFrame();
  EXPECT_EQ(events.back(), "k.update");
}

TEST_F(LifecycleTest, TreeQueriesAndSiblingMoves) {
  Node& a = root().createChild("A");
  Node& b = root().createChild("B");
  Node& front = a.createChild("Front");
  front.createChild("Top");
  EXPECT_EQ(root().find("A/Front/Top")->name(), "Top");
  // A missing step in the middle of a path gives null, just as a missing last one does.
  EXPECT_EQ(root().find("A/Missing/Top"), nullptr);
  // findDeep matches a name at any depth, where find follows a path from the node. The path it
  // reports starts at Canvas and leaves out the scene root.
  EXPECT_EQ(root().findDeep("Top")->path(), "Canvas/A/Front/Top");
  EXPECT_EQ(f.scenes.find("Canvas/A/Front")->name(), "Front");

  b.setAsFirstSibling();
  EXPECT_EQ(root().child(0), &b);
  // The whole subtree moves: Top stays under Front, so two steps up from Top now lead to B.
  front.setParent(b);
  EXPECT_EQ(b.find("Front/Top")->parent()->parent(), &b);
  EXPECT_EQ(a.childCount(), 0u);

  b.rect().position = {100, 0};
  b.rect().rotation = 90;
  // B's quarter turn carries the local offset (10, 0) to (0, 10); added to B's position (100, 0)
  // this gives (100, 10).
  front.rect().position = {10, 0};
  EXPECT_NEAR(front.worldPosition().x, 100, 1e-3);
  EXPECT_NEAR(front.worldPosition().y, 10, 1e-3);
  // Has to undo the parent's transform: the world origin lies at (-100, 0) from B, which turned
  // back by 90 degrees is the local position (0, 100).
  front.setWorldPosition({0, 0});
  EXPECT_NEAR(front.worldPosition().x, 0, 1e-3);
  EXPECT_NEAR(front.worldPosition().y, 0, 1e-3);
}

TEST_F(LifecycleTest, MovesThatWouldBreakTheTreeAreRefused) {
  Node& a = root().createChild("A");
  Node& front = a.createChild("Front");
  Node& top = front.createChild("Top");
  Node& sceneRoot = f.scenes.active()->root();
  // Lives on the stack and was not made by createChild, so no parent holds it and the tree must
  // not take it in.
  Node loose("Loose");
  struct Case {
    Node* moved;
    Node* parent;
  } cases[] = {{&a, &a},      {&a, &front},         {&a, &top},      {&front, &top},
               {&root(), &a}, {&sceneRoot, &front}, {&loose, &front}};
  for (const auto& c : cases) {
    // A new capture for each case, so that a message logged for an earlier move cannot satisfy
    // this one.
    engine::log::LogCapture capture;
    c.moved->setParent(*c.parent);
    EXPECT_TRUE(capture.contains("setParent")) << c.moved->name() << " under " << c.parent->name();
    // Each refusal must leave the tree as it was, since the next case uses the same nodes.
    EXPECT_EQ(root().find("A/Front/Top"), &top);
    EXPECT_EQ(root().parent(), &sceneRoot);
    EXPECT_EQ(front.childCount(), 1u);
  }
  // A cycle left behind could keep a walk over the tree, or the walk up to the root in path(),
  // from ending.
  f.app.runFrame();
  EXPECT_EQ(top.path(), "Canvas/A/Front/Top");
}

}  // namespace

namespace {

class StartsARoutine : public engine::Behaviour {
 public:
  std::string typeName() const override { return "StartsARoutine"; }
  void start() override { startRoutine(later()); }
  engine::Routine later() {
    co_await engine::wait(1.0);
    resumedAt = engine::app().time();
  }
  // Keeps this value if the routine never resumes, which is far from the time the test expects.
  double resumedAt = -1;
};

TEST_F(LifecycleTest, VirtualTimeDoesNotJumpPastAComponentAboutToStart) {
  // No routine is waiting yet when the time is advanced; the only pending work is start() itself,
  // and the clock must give it a frame before jumping ahead.
  auto& c = root().createChild("Late").addComponent<StartsARoutine>();
  f.app.advance(10);
  // start() ran on the first frame, so its one-second wait ended near t = 1, not t = 11.
  EXPECT_NEAR(c.resumedAt, 1.0 + f.app.options().fixedStep, 1e-9);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, ScenePathsMayStartAnywhere) {
  Node& board = root().createChild("Panel").createChild("GamingBoard");
  board.createChild("5");
  // The first name may match at any depth, here below Canvas/Panel; the names after it must then
  // follow as children.
  EXPECT_EQ(f.scenes.find("GamingBoard/5"), board.child(0));
  EXPECT_EQ(f.scenes.find("GamingBoard"), &board);
  EXPECT_EQ(f.scenes.find("GamingBoard/6"), nullptr);
  EXPECT_EQ(f.scenes.find("Canvas/Panel/GamingBoard"), &board);
}

}  // namespace
