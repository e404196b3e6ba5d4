// The automation interface in-process, for answers to malformed commands.
#include "engine/automation/automation.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/services/preference_store.h"
#include "engine/ui/input_field.h"
#include "tests/engine/scene/scene_fixture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using nlohmann::json;

// Members are built in declaration order, so `f` comes first because `automation` is given
// `f.app`, and on the way down `automation` goes before the app it refers to. The scene holds one
// root, "Menu", with one child, "Title"; the paths and tree shapes expected below rest on exactly
// that.
struct AutomationTest : ::testing::Test {
  AutomationTest() {
    // The app takes ownership of the store, so `store` is a borrowed pointer that is valid only as
    // long as `f`. This body runs after `automation` has been built, so the store is added to an
    // app the interface already refers to.
    store = &f.app.provide(std::make_unique<engine::PreferenceStore>());
    f.load("Menu", {{"name", "Menu"}, {"children", {{{"name", "Title"}}}}});
  }
  engine::testing::SceneFixture f;
  engine::PreferenceStore* store = nullptr;
  engine::Automation automation{f.app};
};

// Numbers a count cannot hold are refused with an answer instead of being converted blindly,
// and no command waits without end.
TEST_F(AutomationTest, OutOfRangeNumbersAreRefused) {
  // The rows go wrong in different ways: too large for an integer, negative, a string instead of a
  // number, or a literal with so many digits that the JSON parser reads it as floating point.
  // 4294967396 is 2^32 + 100, so cutting it to 32 bits would quietly store 100.
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {R"({"cmd": "tick", "frames": 3e36})", "frames out of range"},
      {R"({"cmd": "tick", "frames": -1})", "frames out of range"},
      {R"({"cmd": "tick", "frames": 18446744073709551615})", "frames out of range"},
      {R"({"cmd": "tick", "frames": "3"})", "frames out of range"},
      {R"({"cmd": "tree", "depth": 3000000000000000000000000000000000003})", "depth out of range"},
      {R"({"cmd": "tree", "depth": -1e300})", "depth out of range"},
      {R"({"cmd": "wait-until", "path": "Nope", "timeout": 1e9})", "timeout out of range"},
      {R"({"cmd": "run", "seconds": 604801})", "seconds out of range"},
      {R"({"cmd": "prefs", "set": {"Gold": 4294967396}})",
       "preference \"Gold\" must be an integer or a string"},
  };
  for (const Case& c : cases) {
    // The whole answer is compared, so a refusal may carry no field besides "ok" and "error".
    json answer = automation.handle(c.line);
    EXPECT_EQ(answer, (json{{"ok", false}, {"error", c.error}})) << c.line;
  }
  // A refusal must come before any effect: no preference was written and not one frame ran, even
  // for the commands that advance time.
  EXPECT_FALSE(store->hasKey("Gold"));
  EXPECT_EQ(f.app.frameCount(), 0u);
}

TEST_F(AutomationTest, NumbersInRangeStillCount) {
  // A fraction is cut, not rounded: 2.7 runs two frames, and the counter of a fresh app then
  // stands at 2.
  EXPECT_EQ(automation.handle(R"({"cmd": "tick", "frames": 2.7})")["frame"], 2);
  // Depth 1 lists the scene roots but not what is below them, so "Menu" appears without a
  // "children" field although it has the child "Title".
  json tree = automation.handle(R"({"cmd": "tree", "depth": 1})");
  EXPECT_EQ(tree["tree"]["children"][0]["name"], "Menu") << tree;
  EXPECT_FALSE(tree["tree"]["children"][0].contains("children")) << tree;
  // This is the lowest 32-bit integer, so the range check must let the limit itself through.
  EXPECT_EQ(
      automation.handle(R"({"cmd": "prefs", "set": {"Gold": -2147483648}})")["values"]["Gold"],
      -2147483648);
}

// Each command name reaches its own handler: one field of each answer shows which ran.
TEST_F(AutomationTest, EveryCommandAnswersWithItsOwnFields) {
  // The rows share one app and run from top to bottom, so their order matters. The tick comes
  // first because its frame number counts from zero, "resume" undoes the "pause" before it, and
  // "quit" is last so that the flag can be checked after the loop.
  struct Case {
    const char* line;
    const char* field;
    json value;
  } cases[] = {
      {R"({"cmd": "tick", "frames": 2})", "frame", 2},
      {R"({"cmd": "run", "seconds": 1})", "ok", true},
      {R"({"cmd": "wait-until", "path": "Title", "state": "exists"})", "ok", true},
      {R"({"cmd": "wait-until", "path": "Nope", "state": "exists", "timeout": 0})", "error",
       "timed out"},
      {R"({"cmd": "scene"})", "scene", "Menu"},
      {R"({"cmd": "query", "path": "Title"})", "path", "Menu/Title"},
      {R"({"cmd": "tree", "path": "Title"})", "tree", {{"name", "Title"}, {"active", true}}},
      {R"({"cmd": "prefs", "set": {"Gold": 5}})", "values", {{"Gold", 5}}},
      {R"({"cmd": "pause"})", "paused", true},
      {R"({"cmd": "resume"})", "paused", false},
      {R"({"cmd": "focus", "focused": false})", "focused", false},
      {R"({"cmd": "click", "path": "Title"})", "error", "this client has no event system"},
      {R"({"cmd": "key", "key": "Escape"})", "error", "this client has no event system"},
      {R"({"cmd": "jump"})", "error", "unknown command \"jump\""},
      {R"({"cmd": 3})", "error", "missing \"cmd\""},
      {R"({"cmd": "quit"})", "ok", true},
  };
  for (const Case& c : cases) {
    json answer = automation.handle(c.line);
    // A missing field reads as null, which equals none of the expected values, so the row fails
    // with the full answer printed instead of throwing.
    EXPECT_EQ(answer.value(c.field, json()), c.value) << c.line << " -> " << answer;
  }
  EXPECT_TRUE(f.app.quitRequested());
}

// A query's "text" and a wait for a text both read what the node shows: a label's text, a
// password field's stars (never the clear text); a node that shows no text matches none.
TEST(AutomationText, QueriesAndWaitsSeeTheShownText) {
  engine::testing::UiFixture fx;
  using engine::testing::box;
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Label", {0, 0}, {400, 80}, {{{"type", "Text"}, {"text", "Ready"}}}),
               box("Password", {0, 200}, {400, 80},
                   {{{"type", "InputField"}, {"contentType", "password"}}}),
               box("Picture", {0, 400}, {80, 80}, {{{"type", "Image"}}})}));
  // The text is set after loading, through the component itself, so the clear value "abc" is
  // really held while three stars are shown.
  fx.component<engine::ui::InputField>("Canvas/Password").setText("abc");
  engine::Automation automation{fx.f.app};
  // "Read" is only the start of "Ready" and must not match, so texts are compared whole. The
  // picture is asked for an empty text, which must not be taken as equal to having no text.
  struct Case {
    const char* path;
    const char* text;
    bool shown;
  } cases[] = {
      {"Canvas/Label", "Ready", true},  {"Canvas/Label", "Read", false},
      {"Canvas/Password", "***", true}, {"Canvas/Password", "abc", false},
      {"Canvas/Picture", "", false},
  };
  for (const Case& c : cases) {
    // The rows that never match need an end, so the wait gives up after half a second and answers
    // with "ok" false.
    json wait = {{"cmd", "wait-until"}, {"path", c.path}, {"text", c.text}, {"timeout", 0.5}};
    EXPECT_EQ(automation.handle(wait.dump())["ok"], c.shown) << wait;
    json query = automation.handle(json{{"cmd", "query"}, {"path", c.path}}.dump());
    // For the picture the default is null, and null differs from the empty string, so the
    // comparison gives false as the row expects.
    EXPECT_EQ(query.value("text", json()) == c.text, c.shown) << query;
  }
}

}  // namespace
