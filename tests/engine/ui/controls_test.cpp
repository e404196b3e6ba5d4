/*
 * Drives toggles, sliders, scroll views and canvas groups through small layouts, and checks the
 * errors and descriptions that controls give. Each test loads a tree with box(), which takes a
 * name, position, size, components and children, then looks components up by path. Input goes
 * either through fx.events(), as a player's pointer would, or straight to a setter. Positions are
 * measured from the parent's centre with y upwards, which the scroll view numbers depend on.
 * Refused layouts are built directly, without the tree.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace {

using engine::Vec2;
using engine::testing::box;
using nlohmann::json;

// GoogleTest makes a new fixture for each test, so no tree, layout or listener carries over to the
// next.
struct ControlsTest : ::testing::Test {
  engine::testing::UiFixture fx;
};

TEST_F(ControlsTest, TogglesOfAGroupAreExclusive) {
  // The group is given by the name of the node that holds the ToggleGroup, and the Checkmark child
  // is what shows the state.
  auto toggle = [](const char* name, float x, bool on) {
    return box(name, {x, 0}, {100, 100},
               {{{"type", "Image"}}, {{"type", "Toggle"}, {"isOn", on}, {"group", "Filters"}}},
               {box("Checkmark", {0, 0}, {50, 50}, {{{"type", "Image"}}})});
  };
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Filters", {0, 0}, {1080, 200}, {{{"type", "ToggleGroup"}}}),
               toggle("A", -200, true), toggle("B", 0, false), toggle("C", 200, false)}));
  auto& a = fx.component<engine::ui::Toggle>("Canvas/A");
  auto& b = fx.component<engine::ui::Toggle>("Canvas/B");
  std::vector<std::string> log;
  a.onValueChanged.add([&](bool on) { log.push_back(std::string("A ") + (on ? "on" : "off")); });
  b.onValueChanged.add([&](bool on) { log.push_back(std::string("B ") + (on ? "on" : "off")); });
  // The checkmark already follows isOn after loading, before a click.
  EXPECT_FALSE(fx.node("Canvas/B/Checkmark").activeSelf());

  ASSERT_TRUE(fx.events().click(fx.node("Canvas/B")));
  // The order matters: the old toggle reports off before the new one reports on, so a listener
  // never hears of two that are on.
  EXPECT_EQ(log, (std::vector<std::string>{"A off", "B on"}));
  EXPECT_TRUE(fx.node("Canvas/B/Checkmark").activeSelf());
  EXPECT_FALSE(fx.node("Canvas/A/Checkmark").activeSelf());
  ASSERT_TRUE(fx.events().click(fx.node("Canvas/B")));  // the one that is on stays on
  EXPECT_TRUE(b.isOn());
  EXPECT_EQ(fx.component<engine::ui::ToggleGroup>("Canvas/Filters").activeToggle(), &b);
  json out;
  b.describe(out);
  EXPECT_EQ(out, (json{{"interactable", true}, {"isOn", true}}));
}

// Without a group a second click turns the toggle off again, where a grouped one would stay on.
TEST_F(ControlsTest, TogglesWithoutAGroupFlip) {
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Music", {0, 0}, {100, 100}, {{{"type", "Image"}}, {{"type", "Toggle"}}})}));
  auto& t = fx.component<engine::ui::Toggle>("Canvas/Music");
  fx.events().click(fx.node("Canvas/Music"));
  EXPECT_TRUE(t.isOn());
  fx.events().click(fx.node("Canvas/Music"));
  EXPECT_FALSE(t.isOn());
  t.setIsOn(true, false);  // without listeners
  EXPECT_TRUE(t.isOn());
}

TEST_F(ControlsTest, SlidersClampRoundAndFillTheirBar) {
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Stars", {0, 0}, {300, 40},
                   {{{"type", "Slider"},
                     {"minValue", 0},
                     {"maxValue", 100},
                     {"value", 46},
                     {"wholeNumbers", true}}},
                   {box("Fill", {0, 0}, {300, 40},
                        {{{"type", "Image"}, {"fillMethod", "horizontal"}}})})}));
  auto& s = fx.component<engine::ui::Slider>("Canvas/Stars");
  auto& fill = fx.component<engine::ui::Image>("Canvas/Stars/Fill");
  // 46 on a range of 0 to 100 fills 0.46 of the bar, already at loading.
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.46f);
  int calls = 0;
  s.onValueChanged.add([&](float) { ++calls; });
  // Run in order on one slider: 72.4 rounds to 72, 250 is cut to 100, -5 is raised to 0, and the
  // final 0 finds the value already there.
  struct Case {
    float set, expected;
  } cases[] = {{72.4f, 72}, {250, 100}, {-5, 0}, {0, 0}};
  for (auto& c : cases) {
    s.setValue(c.set);
    EXPECT_EQ(s.value(), c.expected);
    EXPECT_FLOAT_EQ(fill.fillAmount(), c.expected / 100);
  }
  EXPECT_EQ(calls, 3);  // the last one changed nothing
  // A new range pulls the current value inside it: 0 becomes 10.
  s.setRange(10, 20);
  EXPECT_EQ(s.value(), 10);
}

TEST_F(ControlsTest, AScrollViewGlidesToItsEndAndStops) {
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Shop", {0, 0}, {1000, 1000}, {{{"type", "Image"}}, {{"type", "ScrollView"}}},
                   {box("Content", {0, 0}, {1000, 2500}, json::array())})}));
  auto& view = fx.component<engine::ui::ScrollView>("Canvas/Shop");
  auto& content = fx.node("Canvas/Shop/Content");
  // With the pivot at the top centre, position.y is the content's top edge. The view is 1000 high
  // around its centre, so its own top edge is at 500.
  content.rect().pivot = {0.5f, 1};
  content.rect().position = {0, 500};  // top edge on the view's top edge
  EXPECT_EQ(view.normalizedPosition(), (Vec2{0, 1}));

  // Upward velocity moves the content up and so shows what lies lower down.
  view.velocity = {0, 3800};
  fx.frames(0.1);
  EXPECT_GT(content.rect().position.y, 500);
  EXPECT_GT(view.velocity.y, 0);
  EXPECT_LT(view.velocity.y, 3800);  // slowing down
  fx.frames(3);
  EXPECT_NEAR(view.normalizedPosition().y, 0, 1e-4);  // the bottom: it glided to the end
  // The content is 2500 high and the view 1000, which leaves 1500 to scroll: 500 + 1500 = 2000 at
  // the bottom.
  EXPECT_FLOAT_EQ(content.rect().position.y, 2000);
  // Reaching the end must clear the velocity, or the view would go on pushing against the edge.
  EXPECT_EQ(view.velocity, (Vec2{0, 0}));

  // Normalized y runs from 1 at the top to 0 at the bottom, so 0.5 is half of the 1500: 500 + 750
  // = 1250.
  view.setNormalizedPosition({0, 0.5f});
  EXPECT_FLOAT_EQ(content.rect().position.y, 1250);
}

TEST_F(ControlsTest, ScrollViewsFollowTheDrag) {
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Strip", {0, 0}, {1000, 200},
                   {{{"type", "Image"}},
                    {{"type", "ScrollView"}, {"horizontal", true}, {"vertical", false}}},
                   {box("Content", {1000, 0}, {3000, 200}, json::array())})}));
  // The content is 3000 wide around x 1000, so it begins at -500, as does the view with its width
  // of 1000.
  auto& content = fx.node("Canvas/Strip/Content");  // left edge on the view's left edge
  auto& es = fx.events();
  es.pointerDown({0, 0});
  es.pointerMove({-100, 30});
  // The pointer is now 300 left of the press: 1000 - 300 = 700. Its 60 upwards are ignored because
  // vertical is off.
  es.pointerMove({-300, 60});
  EXPECT_EQ(content.rect().position, (Vec2{700, 0}));  // only the horizontal axis moves
  // Following the pointer would put the content at 1500 and open a gap on the left.
  es.pointerMove({500, 0});                            // past the start: stops at the edge
  EXPECT_EQ(content.rect().position, (Vec2{1000, 0}));
  es.pointerUp({500, 0});
  EXPECT_NEAR(fx.component<engine::ui::ScrollView>("Canvas/Strip").normalizedPosition().x, 0, 1e-6);
}

TEST_F(ControlsTest, CanvasGroupsCombineDownTheTree) {
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Panel", {0, 0}, {100, 100}, {{{"type", "CanvasGroup"}, {"alpha", 0.5}}},
                   {box("Inner", {0, 0}, {100, 100},
                        {{{"type", "CanvasGroup"}, {"alpha", 0.5}, {"interactable", false}}},
                        {box("Free", {0, 0}, {100, 100},
                             {{{"type", "CanvasGroup"}, {"ignoreParentGroups", true}},
                              {{"type", "Button"}}})})})}));
  // Alphas multiply down the tree, 0.5 * 0.5 = 0.25, and one group that is not interactable is
  // enough to block its node.
  auto inner = engine::ui::groupState(fx.node("Canvas/Panel/Inner"));
  EXPECT_FLOAT_EQ(inner.alpha, 0.25f);
  EXPECT_FALSE(inner.interactable);
  // ignoreParentGroups cuts off everything above, so "Free" starts again at alpha 1 and its button
  // works inside a blocked group.
  auto free = engine::ui::groupState(fx.node("Canvas/Panel/Inner/Free"));
  EXPECT_FLOAT_EQ(free.alpha, 1);
  EXPECT_TRUE(fx.component<engine::ui::Button>("Canvas/Panel/Inner/Free").isInteractable());
}

TEST_F(ControlsTest, LayoutsWithUnknownOrMistypedFieldsFail) {
  struct Case {
    json component;
    const char* message;  // part of the error
  } cases[] = {
      {{{"type", "Image"}, {"sprit", "board"}}, "unknown field \"sprit\""},
      {{{"type", "Text"}, {"fontSize", "big"}}, "fontSize must be a whole number"},
      {{{"type", "Text"}, {"alignment", "centre"}}, "alignment must be one of"},
      {{{"type", "Button"}, {"interactable", 1}}, "interactable must be true or false"},
      {{{"type", "Toggle"}, {"isOn", "yes"}}, "isOn must be true or false"},
      {{{"type", "Slider"}, {"maxValue", "10"}}, "maxValue must be a number"},
      {{{"type", "ScrollView"}, {"contents", "X"}}, "unknown field \"contents\""},
      {{{"type", "CanvasGroup"}, {"alpha", true}}, "alpha must be a number"},
      {{{"type", "Tween"}, {"property", "scale"}}, "exactly one of \"to\" and \"by\""},
      {{{"type", "Tween"},
        {"property", "color"},
        {"by",
         [] {
           return json::array({1, 1, 1});
         }()}},
       "cannot be relative"},
      {{{"type", "Image"}, {"fillMethod", "diagonal"}}, "fillMethod must be one of"},
  };
  for (auto& c : cases) {
    fx.f.layouts.addLayout("Bad", {{"name", "Root"}, {"components", {c.component}}});
    // Caught by hand and not with EXPECT_THROW, because the text is checked too: it must say what
    // is wrong and name the node where it happened. A build that succeeds is reported as a
    // failure.
    try {
      fx.f.layouts.build("Bad");
      ADD_FAILURE() << "accepted " << c.component.dump();
    } catch (const engine::LayoutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("node \"Root\""), std::string::npos) << e.what();
    }
  }
}

TEST_F(ControlsTest, DescribeShowsWhatAPlayerSees) {
  fx.load(
      box("Canvas", {0, 0}, {1080, 1920}, json::array(),
          {box("Timer", {0, 0}, {100, 100},
               {{{"type", "Text"}, {"text", "0:45"}, {"bold", true}, {"alignment", "middleLeft"}}}),
           box("Badge", {0, 0}, {100, 100},
               {{{"type", "Image"}, {"sprite", "star_red"}, {"fillAmount", 0.5}}}),
           box("Play", {0, 0}, {100, 100}, {{{"type", "Button"}, {"interactable", false}}})}));
  // Set after loading, so the description has to show the node's present color and not what the
  // layout said.
  fx.node("Canvas/Timer").color = engine::Color::rgb(0, 157, 255);
  json text, image, button;
  fx.component<engine::ui::Text>("Canvas/Timer").describe(text);
  fx.component<engine::ui::Image>("Canvas/Badge").describe(image);
  fx.component<engine::ui::Button>("Canvas/Play").describe(button);
  // Whole objects are compared, so an extra or missing field fails too. The layout gives no font
  // size; 36 is the default.
  EXPECT_EQ(text, (json{{"text", "0:45"},
                        {"color", {0, 157, 255, 255}},
                        {"fontSize", 36},
                        {"bold", true},
                        {"alignment", "middleLeft"}}));
  // Nothing set a color here, so the image reports opaque white.
  EXPECT_EQ(image,
            (json{{"sprite", "star_red"}, {"color", {255, 255, 255, 255}}, {"fillAmount", 0.5}}));
  EXPECT_EQ(button, (json{{"interactable", false}}));
}

}  // namespace
