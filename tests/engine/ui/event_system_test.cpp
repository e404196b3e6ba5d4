/*
 * Checks how pointer, key and swipe input is routed through a UI tree: which node a point hits,
 * and which handler on that node or an ancestor then reacts. The fixture loads one crowded canvas,
 * centred on the origin with y pointing up. The tests drive it either with raw pointerDown,
 * pointerMove and pointerUp calls or with click() and drag(), which return a reason when they
 * refuse. The drag tests add a card and a slot whose probes write to one shared log, so the order
 * of the callbacks can be compared as a list.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::testing::box;
using engine::ui::PointerEvent;
using nlohmann::json;

const json kImage = {{"type", "Image"}};

// The screen of the hit-test table; every rect is given in canvas pixels.
json hitScreen() {
  // Turned about its centre, the bar covers x -10..10 and y -600..-400, so (0, -580) hits it while
  // (80, -500), inside the unrotated bar, does not.
  json rotated = box("Rotated", {0, -500}, {200, 20}, {kImage});
  rotated["rect"]["rotation"] = 90;
  // The scale widens the box to x 300..500; the probe at x = 490 would miss the unscaled box,
  // which ends at 450.
  json scaled = box("Scaled", {400, -500}, {100, 100}, {kImage});
  scaled["rect"]["scale"] = {2, 2};
  // It shares its place with Under and comes after it, so it would win the hit there if inactive
  // nodes were not skipped.
  json hidden = box("Hidden", {300, 0}, {100, 100}, {kImage});
  hidden["active"] = false;
  // Sibling order matters: a later sibling lies above an earlier one, so Button must follow Back
  // and Overlay must follow Covered. Item covers y -750..-650, outside the -850..-750 of List,
  // which is what makes it scrolled out.
  return box(
      "Canvas", {0, 0}, {1080, 1920}, json::array(),
      {box("Back", {0, 0}, {400, 400}, {kImage}),
       box("Button", {0, 0}, {200, 100}, {kImage, {{"type", "Button"}}},
           {box("Label", {0, 0}, {200, 100}, {{{"type", "Text"}, {"text", "PLAY"}}})}),
       box("Greyed", {0, 300}, {100, 100}, {kImage, {{"type", "Button"}, {"interactable", false}}}),
       box("Under", {300, 0}, {100, 100}, {kImage}), hidden,
       box("UnderGhost", {-300, 0}, {100, 100}, {kImage}),
       box("Ghost", {-300, 0}, {100, 100}, {{{"type", "CanvasGroup"}, {"blocksRaycasts", false}}},
           {box("Face", {0, 0}, {100, 100}, {kImage})}),
       box("Covered", {0, 500}, {100, 100}, {kImage, {{"type", "Button"}}}),
       box("Overlay", {0, 500}, {300, 300}, {{{"type", "CanvasGroup"}}},
           {box("Shade", {0, 0}, {300, 300}, {kImage})}),
       box("Locked", {300, 300}, {100, 100}, {{{"type", "CanvasGroup"}, {"interactable", false}}},
           {box("Inner", {0, 0}, {100, 100}, {kImage, {{"type", "Button"}}})}),
       rotated, scaled,
       box("List", {0, -800}, {200, 100}, {{{"type", "ScrollView"}}},
           {box("Content", {0, 0}, {200, 100}, json::array(),
                {box("Item", {0, 100}, {200, 100}, {kImage, {{"type", "Button"}}})})})});
}

struct EventSystemTest : ::testing::Test {
  EventSystemTest() { fx.load(hitScreen()); }
  engine::testing::UiFixture fx;
};

TEST_F(EventSystemTest, HitTestFindsTheTopMostNodeThatTakesHits) {
  struct Case {
    Vec2 point;
    const char* expected;  // nullptr: nothing
  } cases[] = {
      {{0, 0}, "Canvas/Button"},         // the label lets hits through; later siblings lie on top
      {{150, 150}, "Canvas/Back"},       // only the back is there
      {{300, 0}, "Canvas/Under"},        // the inactive node takes nothing
      {{-300, 0}, "Canvas/UnderGhost"},  // a canvas group that lets hits through
      {{0, 500}, "Canvas/Overlay/Shade"},
      {{0, 300}, "Canvas/Greyed"},    // a greyed control still catches the hit
      {{0, -580}, "Canvas/Rotated"},  // rotated a quarter turn: tall, not wide
      {{80, -500}, nullptr},
      {{490, -500}, "Canvas/Scaled"},  // twice its size
      {{0, -700}, nullptr},            // scrolled out of the clipping view
      {{900, 900}, nullptr},
  };
  for (auto& c : cases) {
    Node* hit = fx.events().hitTest(c.point);
    // The failure text calls hit->path(), but gtest evaluates streamed operands only when the
    // check fails, and then hit is not null.
    if (!c.expected)
      EXPECT_EQ(hit, nullptr) << c.point.x << "," << c.point.y << " hit " << hit->path();
    else
      EXPECT_EQ(hit, &fx.node(c.expected)) << c.point.x << "," << c.point.y;
  }
}

TEST_F(EventSystemTest, ClickRunsTheButtonAndTellsWhyWhenItCannot) {
  int clicks = 0;
  fx.component<engine::ui::Button>("Canvas/Button").onClick.add([&] { ++clicks; });
  EXPECT_TRUE(fx.events().click(fx.node("Canvas/Button/Label")));  // the label's button
  EXPECT_EQ(clicks, 1);

  // The reasons have a precedence: Hidden has no Button either, yet is reported as not active, and
  // Back, whose centre lies under Button, is reported as taking no click rather than as covered.
  // The Button of Inner is not switched off itself; the group on its parent refuses for it.
  struct Refusal {
    const char* path;
    const char* reason;
  } refusals[] = {
      {"Canvas/Greyed", "\"Canvas/Greyed\" is not interactable"},
      {"Canvas/Locked/Inner", "\"Canvas/Locked/Inner\" is not interactable"},
      {"Canvas/Hidden", "\"Canvas/Hidden\" is not active"},
      {"Canvas/Covered", "\"Canvas/Covered\" is covered by \"Canvas/Overlay/Shade\""},
      {"Canvas/Back", "nothing on or above \"Canvas/Back\" takes a click"},
      {"Canvas/List/Content/Item", "\"Canvas/List/Content/Item\" is scrolled out of view"},
  };
  for (auto& r : refusals) {
    auto result = fx.events().click(fx.node(r.path));
    EXPECT_FALSE(result) << r.path;
    EXPECT_EQ(result.message, r.reason);
  }
}

TEST_F(EventSystemTest, ATapIsAPressAndAReleaseOnTheSameButton) {
  int clicks = 0;
  fx.component<engine::ui::Button>("Canvas/Button").onClick.add([&] { ++clicks; });
  auto& es = fx.events();
  es.pointerDown({0, 0});
  es.pointerMove({30, 0});  // nothing to drag here: still a tap
  es.pointerUp({30, 0});
  EXPECT_EQ(clicks, 1);
  es.pointerDown({0, 0});
  // Button ends at x = 100, so the press and the release fall on different nodes.
  es.pointerUp({150, 150});  // released on the back
  EXPECT_EQ(clicks, 1);
  fx.component<engine::ui::Button>("Canvas/Button").interactable = false;
  es.pointerDown({0, 0});
  es.pointerUp({0, 0});
  EXPECT_EQ(clicks, 1);
}

// A card that can be dragged: it records the calls, follows the pointer and lets pointer
// hits pass through it while dragged, as the hand cards do.
class DragProbe : public engine::Component, public engine::ui::DragHandler {
 public:
  explicit DragProbe(std::vector<std::string>& log) : log(log) {}
  std::string typeName() const override { return "DragProbe"; }
  void onBeginDrag(const PointerEvent&) override {
    log.push_back("begin");
    // The card sits under the pointer while dragged, so without this it would be the topmost hit
    // at the release and hide the slot beneath it. The node needs a CanvasGroup, which DragTest
    // adds.
    node().getComponent<engine::ui::CanvasGroup>()->blocksRaycasts = false;
  }
  void onDrag(const PointerEvent& e) override {
    // Repeated moves collapse into one entry, so the expected logs don't depend on how many moves
    // a drag takes. back() needs a non-empty log, which the "begin" entry provides.
    if (log.back() != "drag") log.push_back("drag");
    node().setWorldPosition(e.position);
  }
  void onEndDrag(const PointerEvent&) override {
    log.push_back("end");
    node().getComponent<engine::ui::CanvasGroup>()->blocksRaycasts = true;
  }
  std::vector<std::string>& log;
};

class DropProbe : public engine::Component, public engine::ui::DropTarget {
 public:
  explicit DropProbe(std::vector<std::string>& log) : log(log) {}
  std::string typeName() const override { return "DropProbe"; }
  // Reads the name of the dragged node, so a drop may only be delivered while that node is alive.
  void onDrop(const PointerEvent& e) override { log.push_back("drop " + e.dragged->name()); }
  std::vector<std::string>& log;
};

struct DragTest : EventSystemTest {
  // Both nodes are added after the load, which makes them the last children of the canvas and puts
  // them above everything from hitScreen().
  DragTest() {
    Node& canvas = fx.node("Canvas");
    Node& slot = canvas.createChild("Slot");
    slot.rect().position = {-300, 600};
    slot.addComponent<engine::ui::Image>();
    slot.addComponent<DropProbe>(log);
    Node& card = canvas.createChild("Card");
    card.rect().position = {300, -300};
    card.addComponent<engine::ui::Image>();
    card.addComponent<engine::ui::CanvasGroup>();
    card.addComponent<DragProbe>(log);
  }
  // The probes keep references to this vector. It is destroyed before the base fixture's fx, so a
  // probe must not log from its destructor.
  std::vector<std::string> log;
};

TEST_F(DragTest, DragDropsOnTheTargetBeforeTheDragEnds) {
  auto result = fx.events().drag(fx.node("Canvas/Card"), fx.node("Canvas/Slot"));
  EXPECT_TRUE(result);
  EXPECT_EQ(result.message, "dropped on \"Canvas/Slot\"");
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "drop Card", "end"}));
  EXPECT_EQ(fx.node("Canvas/Card").worldPosition(), (Vec2{-300, 600}));
}

TEST_F(DragTest, ADragEndingOffTargetDropsNothing) {
  // Button covers the centre of Back, and neither is a drop target. The drag still succeeds; only
  // the message tells that nothing was dropped.
  auto result = fx.events().drag(fx.node("Canvas/Card"), fx.node("Canvas/Back"));
  EXPECT_TRUE(result);
  EXPECT_EQ(result.message, "no drop target there");
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(DragTest, RefusedWhenNothingCanBeDraggedOrTheHandlerIsOff) {
  EXPECT_EQ(fx.events().drag(fx.node("Canvas/Back"), fx.node("Canvas/Slot")).message,
            "nothing on or above \"Canvas/Back\" can be dragged");
  fx.node("Canvas/Card").getComponent<DragProbe>()->setEnabled(false);
  EXPECT_FALSE(fx.events().drag(fx.node("Canvas/Card"), fx.node("Canvas/Slot")));
  EXPECT_TRUE(log.empty());
}

TEST_F(DragTest, EndingADragInProgressSkipsTheDrop) {
  auto& es = fx.events();
  es.pointerDown({300, -300});
  es.pointerMove({0, 0});
  ASSERT_EQ(es.draggedNode(), &fx.node("Canvas/Card"));
  // This call delivers "end", so the later move and the release over the slot must add neither a
  // second "drag" nor a drop.
  EXPECT_TRUE(es.endDrag(fx.node("Canvas/Card")));
  es.pointerMove({-300, 600});
  es.pointerUp({-300, 600});
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(DragTest, ACardDestroyedWhileDraggedLeavesTheGestureQuietly) {
  auto& es = fx.events();
  es.pointerDown({300, -300});
  es.pointerMove({0, 0});
  fx.f.scenes.active()->destroyImmediate(fx.node("Canvas/Card"));
  es.pointerMove({-300, 600});
  es.pointerUp({-300, 600});
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag"}));  // no drop of a freed card
}

class SwipeProbe : public engine::Component, public engine::ui::SwipeHandler {
 public:
  std::string typeName() const override { return "SwipeProbe"; }
  void onSwipe(Vec2 direction, const PointerEvent&) override { swipes.push_back(direction); }
  std::vector<Vec2> swipes;
};

TEST_F(EventSystemTest, SwipesReportTheirMainDirection) {
  // The press at (150, 150) is on Back but clear of Button. A release such as (300, 170) lies
  // beyond the edge of Back at 200, so the swipe goes to the node that was pressed.
  auto& probe = fx.node("Canvas/Back").addComponent<SwipeProbe>();
  auto& es = fx.events();
  struct Case {
    Vec2 to;
    // The larger component picks the axis and its sign the direction: (-130, 60) becomes (-1, 0).
    // A move of 60 is too short to count.
    std::optional<Vec2> direction;
  } cases[] = {{{150, 20}, Vec2{1, 0}},
               {{-130, 60}, Vec2{-1, 0}},
               {{10, -150}, Vec2{0, -1}},
               {{60, 0}, std::nullopt}};
  for (auto& c : cases) {
    probe.swipes.clear();
    es.pointerDown({150, 150});
    es.pointerMove(Vec2{150, 150} + c.to);
    es.pointerUp(Vec2{150, 150} + c.to);
    if (c.direction)
      EXPECT_EQ(probe.swipes, (std::vector<Vec2>{*c.direction}));
    else
      EXPECT_TRUE(probe.swipes.empty());
  }
}

TEST_F(EventSystemTest, SlidersFollowThePressAndTheDrag) {
  Node& node = fx.node("Canvas").createChild("Volume");
  node.rect().position = {0, -300};
  node.rect().size = {200, 40};
  node.addComponent<engine::ui::Image>();
  auto& slider = node.addComponent<engine::ui::Slider>();
  // Set before the listener is added, so a change caused by the new range stays out of seen.
  slider.setRange(0, 100);
  std::vector<float> seen;
  slider.onValueChanged.add([&](float v) { seen.push_back(v); });
  auto& es = fx.events();
  // The slider spans x -100..100, so -50 gives 50 / 200 of the range, which is 25, and 50 gives
  // 75. The release adds no entry because the value is already 100.
  es.pointerDown({-50, -300});  // a quarter of the way
  es.pointerMove({50, -300});
  es.pointerMove({500, -300});  // past the end: the maximum
  es.pointerUp({500, -300});
  EXPECT_EQ(seen, (std::vector<float>{25, 75, 100}));
}

TEST_F(EventSystemTest, KeysCountUntilTheEndOfTheFrame) {
  auto& es = fx.events();
  es.keyDown(engine::ui::Key::escape);
  EXPECT_TRUE(es.keyPressed(engine::ui::Key::escape));
  // No key release is sent; finishing the frame is enough to clear the pressed state.
  fx.f.app.runFrame();
  EXPECT_FALSE(es.keyPressed(engine::ui::Key::escape));
  EXPECT_EQ(engine::ui::keyFromName("Return"), engine::ui::Key::enter);
  EXPECT_EQ(engine::ui::keyFromName("F1"), std::nullopt);
}

}  // namespace
