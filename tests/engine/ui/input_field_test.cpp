/*
 * Checks text entry from the event system down to the label on screen. Typed text and keys go to
 * the field that has the focus, which filters them by content type, cuts them to its limit,
 * updates its Text child and reports each change. An edit ends with enter, or when a press
 * elsewhere takes the focus away.
 */
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::testing::box;
using engine::ui::InputField;
using engine::ui::Key;
using nlohmann::json;

// Takes settings by value because it adds the type to them. The child names matter: shown() and
// the placeholder checks look the children up by path.
json field(const char* name, engine::Vec2 position, json settings) {
  settings["type"] = "InputField";
  return box(name, position, {400, 80}, {{{"type", "Image"}}, settings},
             {box("Text", {0, 0}, {400, 80}, {{{"type", "Text"}}}),
              box("Placeholder", {0, 0}, {400, 80}, {{{"type", "Text"}, {"text", "Name..."}}})});
}

struct InputFieldTest : ::testing::Test {
  InputFieldTest() {
    fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
                {box("Back", {0, 0}, {1080, 1920}, {{{"type", "Image"}}}),
                 field("Name", {0, 300}, {{"characterLimit", 5}}),
                 field("Mail", {0, 100}, {{"contentType", "email"}}),
                 field("Password", {0, -100}, {{"contentType", "password"}}),
                 field("Locked", {0, -300}, {{"interactable", false}})}));
    // Only Name is listened to, so edits in the other fields never show up in changes or ended.
    name().onValueChanged.add([this](const std::string& t) { changes.push_back(t); });
    name().onEndEdit.add([this](const std::string& t) { ended.push_back(t); });
  }
  InputField& name() { return fx.component<InputField>("Canvas/Name"); }
  InputField& get(const char* path) { return fx.component<InputField>(path); }
  std::string shown(const char* path) {
    return fx.component<engine::ui::Text>(std::string(path) + "/Text").text;
  }
  engine::testing::UiFixture fx;
  std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TypingGoesToTheFocusedFieldUpToItsLimit) {
  auto& es = fx.events();
  EXPECT_FALSE(es.textInput("x"));  // nothing has the focus yet
  ASSERT_TRUE(es.click(fx.node("Canvas/Name")));
  EXPECT_TRUE(name().isFocused());
  // Focus alone keeps the placeholder; it goes once there is text.
  EXPECT_TRUE(fx.node("Canvas/Name/Placeholder").activeSelf());
  es.textInput("Zoë");
  es.textInput("日本語");  // two of three fit: the limit counts characters, not bytes
  EXPECT_EQ(name().text(), "Zoë日本");
  EXPECT_EQ(shown("Canvas/Name"), "Zoë日本");
  EXPECT_FALSE(fx.node("Canvas/Name/Placeholder").activeSelf());
  es.keyDown(Key::backspace);
  es.keyDown(Key::backspace);
  EXPECT_EQ(name().text(), "Zoë");
  es.keyDown(Key::backspace);  // a two-byte character goes whole
  EXPECT_EQ(name().text(), "Zo");
  // One entry per textInput() call or backspace, not per character.
  EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "Zoë日本", "Zoë日", "Zoë", "Zo"}));
  es.keyDown(Key::enter);
  EXPECT_EQ(ended, (std::vector<std::string>{"Zo"}));
  EXPECT_FALSE(name().isFocused());
  EXPECT_FALSE(es.textInput("y"));
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
  auto& es = fx.events();
  ASSERT_TRUE(es.type(name(), "Ann"));
  es.pointerDown({0, -700});  // on the back
  es.pointerUp({0, -700});
  EXPECT_EQ(ended, (std::vector<std::string>{"Ann"}));
  // type() adds to what is there, so "Ann" and "a" make "Anna".
  ASSERT_TRUE(es.type(name(), "a"));
  ASSERT_TRUE(es.click(fx.node("Canvas/Mail")));  // focus moves to another field
  EXPECT_EQ(ended, (std::vector<std::string>{"Ann", "Anna"}));
  EXPECT_TRUE(get("Canvas/Mail").isFocused());
}

TEST_F(InputFieldTest, ContentTypesFilterAndMaskWhatIsTyped) {
  struct Case {
    const char* path;
    const char* typed;
    const char* text;
    const char* shown;
  } cases[] = {
      {"Canvas/Mail", "jo hn@ex@ample.com\n", "john@example.com", "john@example.com"},
      {"Canvas/Mail", "zoë@x.es", "zo@x.es", "zo@x.es"},
      {"Canvas/Password", "sécret\t1", "sécret1", "*******"},
      {"Canvas/Name", "a\nb\x7f", "ab", "ab"},
  };
  // Typing appends, and Mail is used twice, so each pass must empty its field first. In the
  // password only the tab is dropped; the seven characters left show as seven stars although the é
  // takes two bytes. The line break in the Name case is dropped without ending the edit, as the b
  // after it still arrives.
  for (auto& c : cases) {
    get(c.path).setText("");
    ASSERT_TRUE(fx.events().type(get(c.path), c.typed)) << c.typed;
    EXPECT_EQ(get(c.path).text(), c.text);
    EXPECT_EQ(shown(c.path), c.shown);
  }
  // The password field still holds the text typed in the loop.
  json out;
  get("Canvas/Password").describe(out);
  EXPECT_EQ(out["text"], "*******");  // automation sees what a player sees
}

TEST_F(InputFieldTest, RefusesBrokenTextAndLockedFields) {
  // One bad byte refuses the whole text, so not even the valid "ab" gets in.
  auto result = fx.events().type(name(), "ab\xff");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.message, "the text is not valid UTF-8");
  EXPECT_EQ(name().text(), "");
  // A lead byte with no continuation byte after it is refused by setText() too.
  EXPECT_FALSE(name().setText("\xc3"));
  EXPECT_EQ(fx.events().type(get("Canvas/Locked"), "x").message,
            "\"Canvas/Locked\" is not interactable");
  EXPECT_TRUE(name().setText("abcdefgh"));  // cut to the limit
  EXPECT_EQ(name().text(), "abcde");
}

TEST_F(InputFieldTest, LayoutValuesAreChecked) {
  // Registering a bad layout is accepted; the values are checked when it is built.
  fx.f.layouts.addLayout(
      "Bad", {{"name", "F"}, {"components", {{{"type", "InputField"}, {"contentType", "phone"}}}}});
  EXPECT_THROW(fx.f.layouts.build("Bad"), engine::LayoutError);
  fx.f.layouts.addLayout(
      "Bad2", {{"name", "F"}, {"components", {{{"type", "InputField"}, {"characterLimit", -1}}}}});
  EXPECT_THROW(fx.f.layouts.build("Bad2"), engine::LayoutError);
}

}  // namespace
