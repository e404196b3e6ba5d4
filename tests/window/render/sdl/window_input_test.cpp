// SDL events reach the application: taps hit the right control, typing reaches the focused
// field, Escape quits, minimising and focus changes become the app's notices.
#include "engine/render/sdl/window_input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using nlohmann::json;
using testing::box;

const json image = {{"type", "Image"}};

// The keys in extra go into the Button component itself, adding to it or overriding it. A property
// of the node, such as "active", has to be set on the returned box instead.
json button(const char* name, Vec2 at, json extra = json::object()) {
  json b = {{"type", "Button"}};
  b.update(extra);
  return box(name, at, {200, 100}, {image, b});
}

// Hand-made events go straight to handleWindowEvent, with no real window or SDL event queue.
// GoogleTest builds a new fixture for each test, so focus, pause and quit state never carry over.
struct WindowInputTest : ::testing::Test {
  testing::UiFixture fx;
  // A 540x960 window: half the canvas size.
  CanvasView view = CanvasView::fit(540, 960);

  // Takes a canvas point, with the origin in the middle and y upwards, and gives window pixels:
  // (300, -600) becomes (270 + 150, 480 + 300) = (420, 780). SDL keeps motion and button positions
  // in different members of the event union, so the type decides which one is filled.
  SDL_Event mouse(Uint32 type, Vec2 canvas) {
    Vec2 s = view.toScreen(canvas);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(s.x);
      e.motion.y = static_cast<int>(s.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(s.x);
      e.button.y = static_cast<int>(s.y);
    }
    return e;
  }
  // Press and release fall on the same pixel with no motion between them, so this cannot turn into
  // a drag.
  void tap(Vec2 canvas) {
    handleWindowEvent(fx.f.app, mouse(SDL_MOUSEBUTTONDOWN, canvas), view);
    handleWindowEvent(fx.f.app, mouse(SDL_MOUSEBUTTONUP, canvas), view);
  }
  bool send(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return handleWindowEvent(fx.f.app, e, view);
  }
  bool key(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return handleWindowEvent(fx.f.app, e, view);
  }
  bool windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return handleWindowEvent(fx.f.app, e, view);
  }
  void typeText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and the last byte is never written, so the text stays terminated.
    // Longer text is cut by bytes, which could split a UTF-8 character.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    handleWindowEvent(fx.f.app, e, view);
  }
};

TEST_F(WindowInputTest, TapsReachTheTopMostControlThatTakesThem) {
  json inactive = button("Inactive", {0, -300});
  inactive["active"] = false;
  // Later siblings lie on top, so Curtain and Ghost must follow the buttons they cover. Each spans
  // 400x400 and reaches no other button: Curtain covers y 400 to 800, while Greyed ends at 350.
  fx.load(box(
      "Canvas", {0, 0}, {1080, 1920}, json::array(),
      {button("Play", {0, 0}), inactive, button("Greyed", {0, 300}, {{"interactable", false}}),
       button("Covered", {0, 600}),
       box("Curtain", {0, 600}, {400, 400}, {{{"type", "CanvasGroup"}}},
           {box("Shade", {0, 0}, {400, 400}, {image})}),
       button("UnderGhost", {300, -600}),
       box("Ghost", {300, -600}, {400, 400}, {{{"type", "CanvasGroup"}, {"blocksRaycasts", false}}},
           {box("Glass", {0, 0}, {400, 400}, {image})})}));
  struct Case {
    const char* button;
    Vec2 at;
    bool clicked;
  } cases[] = {
      {"Play", {0, 0}, true},
      {"Inactive", {0, -300}, false},
      {"Greyed", {0, 300}, false},
      {"Covered", {0, 600}, false},       // a canvas group that blocks hits lies on top
      {"UnderGhost", {300, -600}, true},  // the group on top lets hits through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    int clicks = 0;
    // The handler stays added and refers to this round's counter, so a button may appear in only
    // one case.
    fx.node(std::string("Canvas/") + c.button).getComponent<ui::Button>()->onClick.add([&] {
      ++clicks;
    });
    tap(c.at);
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
  }
}

TEST_F(WindowInputTest, TypedTextGoesToTheFocusedField) {
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(),
              {box("Name", {0, 0}, {400, 80}, {image, {{"type", "InputField"}}},
                   {box("Text", {0, 0}, {400, 80}, {{{"type", "Text"}}}),
                    box("Placeholder", {0, 0}, {400, 80}, {{{"type", "Text"}}})})}));
  auto& field = fx.component<ui::InputField>("Canvas/Name");
  typeText("lost");
  EXPECT_EQ(field.text(), "") << "nothing has the focus yet";
  tap({0, 0});
  EXPECT_TRUE(field.isFocused());
  typeText("Zoë");
  // A second event must append to the text, not replace it.
  typeText("!");
  EXPECT_EQ(field.text(), "Zoë!");
  // Backspace and Return arrive as key events, not as text, so they test the other path into the
  // field.
  key(SDLK_BACKSPACE);
  EXPECT_EQ(field.text(), "Zoë");
  std::string ended;
  field.onEndEdit.add([&](const std::string& t) { ended = t; });
  key(SDLK_RETURN);
  EXPECT_EQ(ended, "Zoë");
  EXPECT_FALSE(field.isFocused());
}

TEST_F(WindowInputTest, EscapeAndClosingQuit) {
  EXPECT_FALSE(key(SDLK_a));
  EXPECT_FALSE(fx.f.app.quitRequested());
  EXPECT_TRUE(key(SDLK_ESCAPE));
  EXPECT_TRUE(fx.f.app.quitRequested());
  // The first app already has its quit request set, so SDL_QUIT needs a fresh one to prove
  // anything.
  testing::UiFixture other;
  SDL_Event e{};
  e.type = SDL_QUIT;
  handleWindowEvent(other.f.app, e, view);
  EXPECT_TRUE(other.f.app.quitRequested());
}

TEST_F(WindowInputTest, MinimiseAndFocusBecomeTheAppsNotices) {
  // Both kinds of notice share one list, so their order relative to each other is checked too.
  std::vector<std::string> heard;
  fx.f.app.onPause([&](bool p) { heard.push_back(p ? "pause" : "resume"); });
  fx.f.app.onFocus([&](bool f) { heard.push_back(f ? "focus" : "blur"); });
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(fx.f.app.paused());
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Restoring a window that was only maximised is no notice.
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  // A maximised window comes back from the taskbar maximised.
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  windowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  EXPECT_FALSE(fx.f.app.paused());
  // The app is already running again, so a second maximise must add nothing to the list.
  windowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"blur", "pause", "resume", "focus", "pause", "resume"}));
  // These are event types of their own rather than window events, yet they must drive the same
  // paused state.
  send(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(fx.f.app.paused());
  send(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_FALSE(fx.f.app.paused());
}

TEST_F(WindowInputTest, DragMovesTheScrollViewContent) {
  // Content is 800 taller than its view, which leaves room for a drag of 200. Inertia is off so
  // that nothing moves on after the release.
  fx.load(
      box("Canvas", {0, 0}, {1080, 1920}, json::array(),
          {box("List", {0, 0}, {400, 400}, {image, {{"type", "ScrollView"}, {"inertia", false}}},
               {box("Content", {0, 0}, {400, 1200}, json::array())})}));
  Node& content = fx.node("Canvas/List/Content");
  const float before = content.localPosition().y;
  handleWindowEvent(fx.f.app, mouse(SDL_MOUSEBUTTONDOWN, {0, 0}), view);
  // Ten moves of 20 canvas units, 10 pixels each, take the pointer from pixel row 480 to 380.
  for (int y = 20; y <= 200; y += 20)
    handleWindowEvent(fx.f.app, mouse(SDL_MOUSEMOTION, {0, float(y)}), view);
  handleWindowEvent(fx.f.app, mouse(SDL_MOUSEBUTTONUP, {0, 200}), view);
  // One pixel is two canvas units and mouse() drops fractions, so the two ends together may be off
  // by up to 4.
  EXPECT_NEAR(content.localPosition().y - before, 200, 4);
}

}  // namespace
}  // namespace engine
