/*
 * Checks where a layout group puts its children and how it resizes its own node. Each test loads a
 * small canvas, lets a frame or a direct arrange() call do the placing, and compares positions
 * measured from the centre of the parent with y pointing up. The last test feeds in malformed
 * fields, which must make the load fail.
 */
#include "engine/ui/layout_group.h"

#include <gtest/gtest.h>

#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/ui/scroll_view.h"
#include "ui_fixture.h"

namespace {

using engine::Vec2;
using engine::testing::box;
using nlohmann::json;

struct LayoutGroupTest : ::testing::Test {
  engine::testing::UiFixture fx;

  // A 500 x 400 list node "Canvas/List" with the given group fields and children.
  engine::Node& list(json group, json children) {
    group["type"] = "LayoutGroup";
    fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
                {box("List", {0, 0}, {500, 400}, {group}, std::move(children))}));
    return fx.node("Canvas/List");
  }
};

TEST_F(LayoutGroupTest, PlacesChildrenInColumnsRowsAndGrids) {
  // In the plain column the top edge is at 200; padding brings it to 180, so the centre of A is at
  // 155 and its bottom at 130, and after the gap of 10 the centre of B is at 70. Fitted, the
  // height becomes 20 + 50 + 10 + 100 + 20 = 200 and the same steps start from 100. Fitting
  // changes only the height of columns and grids, and only the width of rows.
  struct Case {
    const char* name;
    json group;
    std::vector<Vec2> sizes;      // of the children A, B, C, ...
    std::vector<Vec2> positions;  // where their centres go (pivots are centred)
    Vec2 listSize;
  } cases[] = {
      {"column",
       {{"spacing", {0, 10}}, {"padding", 20}},
       {{100, 50}, {200, 100}},
       {{0, 155}, {0, 70}},
       {500, 400}},
      {"fitted column",
       {{"spacing", {0, 10}}, {"padding", 20}, {"fitContent", true}},
       {{100, 50}, {200, 100}},
       {{0, 55}, {0, -30}},
       {500, 200}},
      {"row",
       {{"direction", "horizontal"}, {"spacing", {5, 0}}},
       {{100, 50}, {50, 50}},
       {{-200, 0}, {-120, 0}},
       {500, 400}},
      {"fitted row",
       {{"direction", "horizontal"}, {"fitContent", true}},
       {{100, 50}, {50, 50}},
       {{-25, 0}, {50, 0}},
       {150, 400}},
      // 500 wide, cells of 150 with 20 between: three fit, the fourth starts a new row.
      {"grid",
       {{"direction", "grid"}, {"cellSize", {150, 100}}, {"spacing", {20, 10}}},
       {{10, 10}, {10, 10}, {10, 10}, {10, 10}},
       {{-175, 150}, {-5, 150}, {165, 150}, {-175, 40}},
       {500, 400}},
      {"fitted grid of two columns",
       {{"direction", "grid"}, {"columns", 2}, {"cellSize", {100, 100}}, {"fitContent", true}},
       {{10, 10}, {10, 10}, {10, 10}},
       {{-200, 50}, {-100, 50}, {-200, -50}},
       {500, 200}},
      {"empty fitted column", {{"padding", 15}, {"fitContent", true}}, {}, {}, {500, 30}},
  };
  for (const auto& c : cases) {
    json children = json::array();
    // The children start far away at (999, 999), so one that is never placed fails the check.
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
      children.push_back(box(std::string(1, char('A' + i)), {999, 999}, c.sizes[i]));
    engine::Node& node = list(c.group, children);
    fx.f.app.runFrame();
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
      Vec2 at = node.child(i)->rect().position;
      EXPECT_FLOAT_EQ(at.x, c.positions[i].x) << c.name << " child " << i;
      EXPECT_FLOAT_EQ(at.y, c.positions[i].y) << c.name << " child " << i;
    }
    EXPECT_EQ(node.size(), c.listSize) << c.name;
  }
}

TEST_F(LayoutGroupTest, SkipsInactiveAndDyingChildrenAndHonoursPivotAndScale) {
  engine::Node& node = list({{"fitContent", true}},
                            {box("Old", {0, 0}, {100, 100}), box("Hidden", {0, 0}, {100, 100}),
                             box("New", {0, 0}, {100, 100})});
  fx.node("Canvas/List/Hidden").setActive(false);
  engine::Node& added = node.createChild("Added");
  added.rect().size = {100, 100};
  added.rect().scale = {0.5f, 0.5f};
  added.rect().pivot = {0, 1};
  // The node is only marked for destruction here. Calling arrange() directly, with no frame
  // between, makes the group meet it while it is dying.
  node.scene()->destroy(fx.node("Canvas/List/Old"));
  fx.node("Canvas/List").getComponent<engine::ui::LayoutGroup>()->arrange();
  // New takes 100 and Added takes 100 * 0.5 = 50, which makes 150. The top edge is then at 75 and
  // the centre of New at 25.
  EXPECT_EQ(node.size(), (Vec2{500, 150}));
  EXPECT_EQ(fx.node("Canvas/List/New").rect().position, (Vec2{0, 25}));
  // A 50 x 50 slot whose centre is at (0, -50); the pivot is the top-left corner.
  EXPECT_EQ(added.rect().position, (Vec2{-25, -25}));
}

TEST_F(LayoutGroupTest, AFittedListLetsItsScrollViewReachTheLastChild) {
  json rows = json::array();
  for (int i = 0; i < 10; ++i) rows.push_back(box("Row" + std::to_string(i), {0, 0}, {400, 100}));
  // The height starts at 0, so the scroll view has a range to scroll only if the fit sets it.
  json content =
      box("Content", {0, 200}, {400, 0}, {{{"type", "LayoutGroup"}, {"fitContent", true}}}, rows);
  // With the pivot on the top edge, the content grows downwards from the top of the view.
  content["rect"]["pivot"] = {0.5, 1};
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Ladder", {0, 0}, {400, 400}, {{{"type", "ScrollView"}}}, {content})}));
  fx.f.app.runFrame();
  auto& view = fx.component<engine::ui::ScrollView>("Canvas/Ladder");
  EXPECT_EQ(fx.node("Canvas/Ladder/Content").size(), (Vec2{400, 1000}));
  // Zero is the bottom end of the scroll range. The view ends at y = -200, so the centre of a 100
  // high row is at -150.
  view.setNormalizedPosition({0, 0});
  // The last row now lies at the bottom of the 400 high view.
  EXPECT_NEAR(fx.node("Canvas/Ladder/Content/Row9").worldPosition().y, -150, 1e-3);
}

TEST_F(LayoutGroupTest, MistypedFieldsFailTheLayout) {
  const json bad[] = {
      {{"direction", "diagonal"}}, {{"spacing", 3}},        {{"columns", -1}},
      {{"cellSize", {0, 10}}},     {{"fitContent", "yes"}}, {{"align", "left"}},
  };
  for (const json& fields : bad) {
    json group = fields;
    group["type"] = "LayoutGroup";
    // The name is reused on every pass, so each pass depends on addLayout() replacing the layout
    // before it.
    fx.f.layouts.addLayout("Bad", box("Canvas", {0, 0}, {100, 100}, {group}));
    EXPECT_THROW(fx.f.scenes.loadNow("Bad"), engine::LayoutError) << fields.dump();
  }
}

}  // namespace
