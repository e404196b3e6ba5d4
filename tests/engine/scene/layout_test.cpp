/*
 * Checks how JSON layouts become scene nodes and components, and how broken ones are reported. The
 * fixture registers a Label factory and a "Card" layout, which the tests then reach by type name
 * and by prefab reference. Failure cases go through errorOf, which stores a layout, builds it and
 * returns the exception's text for a fragment search. The last test goes through the scene manager
 * and a frame instead, where the failure must not disturb the active scene.
 */
#include <gtest/gtest.h>

#include "engine/scene/component.h"
#include "scene_fixture.h"

namespace {

using engine::LayoutError;

class Label : public engine::Component {
 public:
  explicit Label(std::string text) : text(std::move(text)) {}
  std::string typeName() const override { return "Label"; }
  std::string text;
};

struct LayoutTest : ::testing::Test {
  LayoutTest() {
    // Presence is checked first so that a Label without a text fails with this message, which a
    // case in BrokenLayoutsNameFileAndNode looks for, rather than at the field read below.
    f.registry.add("Label", [](const engine::ComponentEntry& s) {
      if (!s.fields.contains("text")) s.fail("a Label needs a text");
      return std::make_unique<Label>(s.fields["text"].get<std::string>());
    });
    f.layouts.addLayout(
        "Card", {{"name", "Card"},
                 {"children",
                  {{{"name", "Front"}, {"components", {{{"type", "Label"}, {"text", "7"}}}}}}}});
  }
  // The message of the LayoutError that building `layout` throws ("" when none).
  std::string errorOf(const nlohmann::json& layout) {
    // The name is reused for each case, so a later layout has to replace the earlier one; it is
    // also why the expected messages start with "Broken.json".
    f.layouts.addLayout("Broken", layout);
    try {
      f.layouts.build("Broken");
    } catch (const LayoutError& e) {
      // Other exception types are not caught and pass through to the calling test.
      return e.what();
    }
    return "";
  }
  engine::testing::SceneFixture f;
};

TEST_F(LayoutTest, BuildsNodesComponentsAndPrefabs) {
  nlohmann::json layout = {
      {"name", "Canvas"},
      {"children",
       {{{"name", "Board"},
         {"active", false},
         {"color", "#E62400"},
         {"rect", {{"position", {10, 20}}, {"size", {300, 200}}, {"rotation", 45}}}},
        {{"prefab", "Card"}, {"name", "Card1"}, {"rect", {{"position", {5, 5}}}}}}}};
  // The layout's own root becomes a child of the scene root, so the paths below start with
  // "Canvas/".
  auto& scene = f.load("Main", layout);
  auto* board = scene.root().find("Canvas/Board");
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->activeSelf());
  // Two hexadecimal digits per channel: E6 is 230, 24 is 36, 00 is 0.
  EXPECT_EQ(board->color, engine::Color::rgb(230, 36, 0));
  EXPECT_EQ(board->rect().size, (engine::Vec2{300, 200}));
  EXPECT_FLOAT_EQ(board->rect().rotation, 45);
  // The name at the prefab reference replaces the prefab root's own name, while the child inside
  // keeps "Front".
  auto* label = scene.root().find("Canvas/Card1/Front")->getComponent<Label>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "7");

  // With no name given, the copy keeps the prefab's name and so does not clash with its sibling
  // Card1.
  auto& copy = engine::instantiate("Card", *scene.root().find("Canvas"));
  EXPECT_EQ(copy.name(), "Card");
  EXPECT_NE(copy.find("Front"), nullptr);
}

TEST_F(LayoutTest, BrokenLayoutsNameFileAndNode) {
  struct Case {
    nlohmann::json layout;
    const char* fragment;
  } cases[] = {
      {{{"name", "Root"}, {"children", {{{"name", "X"}, {"components", {{{"type", "Nope"}}}}}}}},
       "Broken.json: node \"Root/X\": unknown component type \"Nope\""},
      {{{"name", "Root"}, {"children", {{{"prefab", "Missing"}}}}}, "missing prefab \"Missing\""},
      // Longer than a path may be: the file system refuses the name, which is missing too.
      {{{"name", "Root"}, {"children", {{{"prefab", std::string(4100, 'A')}}}}},
       "missing prefab \"AAAA"},
      {{{"name", "Root"}, {"children", {{{"name", "Slot"}}, {{"name", "Slot"}}}}},
       "node \"Root\": two children named \"Slot\""},
      {{{"name", "Root"}, {"components", {{{"type", "Label"}}}}}, "a Label needs a text"},
      {{{"name", "Root"}, {"rect", {{"size", "big"}}}}, "size must be [x, y]"},
      {{{"name", "Root"}, {"color", "#GG0000"}}, "not hexadecimal"},
  };
  // A layout that builds by mistake gives an empty message, which contains no fragment, so it
  // fails here too.
  for (auto& c : cases)
    EXPECT_NE(errorOf(c.layout).find(c.fragment), std::string::npos) << errorOf(c.layout);
}

// Valid JSON of the wrong shape is a broken layout like any other, never a JSON type error
// escaping to the caller or a colour channel that does not fit an int.
TEST_F(LayoutTest, MistypedNodesFailAsLayoutErrors) {
  struct Case {
    nlohmann::json layout;
    const char* fragment;
  } cases[] = {
      {4, "Broken.json: node \"\": a node must be a JSON object"},
      {{{"name", "Root"}, {"children", {7}}}, "node \"Root\": a node must be a JSON object"},
      {{{"name", 5}}, "a node's name must be a text"},
      {{{"name", "Root"}, {"children", {{{"name", nullptr}}}}},
       "node \"Root\": a node's name must be a text"},
      {{{"name", "Root"}, {"color", {3e36, 0, 0}}}, "colour channels must be numbers 0..255"},
      {{{"name", "Root"}, {"color", {-1, 0, 0}}}, "colour channels must be numbers 0..255"},
  };
  for (auto& c : cases) {
    std::string error;
    // A JSON type error would escape errorOf and be reported here with the layout that caused it.
    EXPECT_NO_THROW(error = errorOf(c.layout)) << c.layout;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.layout << " -> " << error;
  }
}

TEST_F(LayoutTest, ASceneThatFailsToLoadKeepsTheOldOne) {
  f.load("Main", {{"name", "Canvas"}});
  f.layouts.addLayout("Bad", {{"name", "Root"}, {"components", {{{"type", "Nope"}}}}});
  // The load is only requested here and is carried out in the next frame, so the failure has to be
  // handled inside runFrame.
  f.scenes.loadScene("Bad");
  f.app.runFrame();
  EXPECT_EQ(f.scenes.activeName(), "Main");
}

}  // namespace
