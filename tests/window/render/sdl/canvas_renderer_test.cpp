// Pixel checks of the canvas renderer, drawn offscreen with SDL's software renderer.
#include "engine/render/sdl/canvas_renderer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "client/assets/game_sprites.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using nlohmann::json;
using testing::box;

// Written as 0xRRGGBBAA: red 14, green 18, blue 36. The blended colours expected below are worked
// out from these three numbers.
constexpr std::uint32_t background = 0x0e1224ffu;  // the canvas colour
constexpr std::uint32_t bars = 0x060810ffu;

// Gives a component, not a node; it goes into the component list of a box.
json image(const char* sprite = "white") { return {{"type", "Image"}, {"sprite", sprite}}; }

// Takes the node by value, so the caller's JSON stays untouched and calls can wrap a nested box()
// directly.
json coloured(json node, int r, int g, int b, int a = 255) {
  node["color"] = {r, g, b, a};
  return node;
}

// Packs in the same order as the pixels read back. Each argument must lie in 0 to 255, or it
// spills into the neighbouring channel.
std::uint32_t rgba(int r, int g, int b, int a = 255) {
  return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
}

// Channels within `tolerance` of each other.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
  // All four channels are compared, alpha included. The casts to int matter: an unsigned
  // difference would wrap round when b's channel is the larger.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
  return true;
}

// Comparing the text form makes a failed check print readable colour digits instead of a decimal
// number.
std::string hex(std::uint32_t v) { return fmt::format("{:08x}", v); }

// Walks the size of `a`, so both renderers must have the same dimensions.
int differingPixels(const OffscreenRenderer& a, const OffscreenRenderer& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

// Every test builds a 1080 x 1920 canvas and draws it at half size, 540 x 960. Canvas points have
// their origin in the middle with y pointing up, so the corners lie at ±540 and ±960. at() reads
// the last picture drawn, so a change made after show() needs another render first.
struct CanvasRendererTest : ::testing::Test {
  testing::UiFixture fx;
  OffscreenRenderer out{540, 960};
  void show(json children) {
    fx.load(box("Canvas", {0, 0}, {1080, 1920}, json::array(), std::move(children)));
    out.render(&fx.f.scenes);
  }
  std::uint32_t at(float x, float y) { return out.canvasPixel({x, y}); }
};

TEST_F(CanvasRendererTest, ImageIsItsSpriteTintedByTheNodeColour) {
  show({coloured(box("Blue", {0, 0}, {200, 200}, {image()}), 0, 157, 255),
        coloured(box("Half", {300, 0}, {200, 200}, {image()}), 255, 255, 255, 128)});
  // An opaque tint over the white sprite must give the tint exactly, so no tolerance is used.
  EXPECT_EQ(hex(at(0, 0)), hex(rgba(0, 157, 255)));
  // Half-transparent white over the canvas colour.
  EXPECT_TRUE(near(at(300, 0), rgba((255 + 14) / 2, (255 + 18) / 2, (255 + 36) / 2), 4))
      << hex(at(300, 0));
  // x = 150 lies in the gap between Blue, which ends at 100, and Half, which starts at 200.
  EXPECT_EQ(hex(at(150, 0)), hex(background));
}

// Covers four ways to be invisible: an inactive node, an inactive parent, a tint with alpha 0 and
// a disabled component.
TEST_F(CanvasRendererTest, HiddenNodesAndDisabledImagesDrawNothing) {
  json hidden = coloured(box("Hidden", {0, 0}, {200, 200}, {image()}), 255, 0, 0);
  hidden["active"] = false;
  json parentHidden = box("Folder", {300, 0}, {200, 200}, json::array(),
                          {coloured(box("Inside", {0, 0}, {200, 200}, {image()}), 255, 0, 0)});
  parentHidden["active"] = false;
  json transparent = coloured(box("Clear", {-300, 0}, {200, 200}, {image()}), 255, 0, 0, 0);
  show({hidden, parentHidden, transparent,
        coloured(box("Off", {0, 400}, {200, 200}, {image()}), 255, 0, 0)});
  // show() has already drawn this image once while it was enabled, so the second render must also
  // leave no trace of it.
  fx.component<ui::Image>("Canvas/Off").setEnabled(false);
  out.render(&fx.f.scenes);
  for (Vec2 p : {Vec2{0, 0}, Vec2{300, 0}, Vec2{-300, 0}, Vec2{0, 400}})
    EXPECT_EQ(hex(at(p.x, p.y)), hex(background)) << p.x << "," << p.y;
}

TEST_F(CanvasRendererTest, ScrollViewClipsItsContentToItsRect) {
  // Both lists hold a 600-high image in a 200-high view. The image reaches from -300 to 300 and
  // the view from -100 to 100, so y = ±180 is inside the image but outside the view.
  auto list = [](const char* name, Vec2 at, bool clip) {
    return box(name, at, {200, 200}, {{{"type", "ScrollView"}, {"clip", clip}}},
               {box("Content", {0, 0}, {200, 200}, json::array(),
                    {coloured(box("Tall", {0, 0}, {100, 600}, {image()}), 0, 200, 0)})});
  };
  show({list("Clipped", {-250, 0}, true), list("Open", {250, 0}, false)});
  EXPECT_EQ(hex(at(-250, 0)), hex(rgba(0, 200, 0)));
  EXPECT_EQ(hex(at(-250, 180)), hex(background)) << "cut above the view";
  EXPECT_EQ(hex(at(-250, -180)), hex(background)) << "cut below the view";
  EXPECT_EQ(hex(at(250, 180)), hex(rgba(0, 200, 0))) << "no clip: drawn past the view";
}

TEST_F(CanvasRendererTest, LaterSiblingsAndChildrenDrawOnTop) {
  // Under spans ±150 both ways. Child covers x from 50 to 150 and Over covers x from -150 to -50,
  // both with y within ±50, so (0, 100) shows Under alone.
  show({coloured(box("Under", {0, 0}, {300, 300}, {image()},
                     {coloured(box("Child", {100, 0}, {100, 100}, {image()}), 0, 0, 255)}),
                 255, 0, 0),
        coloured(box("Over", {-100, 0}, {100, 100}, {image()}), 0, 255, 0)});
  EXPECT_EQ(hex(at(0, 100)), hex(rgba(255, 0, 0)));
  EXPECT_EQ(hex(at(100, 0)), hex(rgba(0, 0, 255)));
  EXPECT_EQ(hex(at(-100, 0)), hex(rgba(0, 255, 0)));
}

TEST_F(CanvasRendererTest, RotationAndScaleOfAncestorsApply) {
  // Only the parent is turned and it has no image, so the bar can only stand upright by inheriting
  // the rotation. It then covers x within ±20 and y within ±200, which swaps the results at (0,
  // 150) and (150, 0).
  json turned = box("Turned", {0, 0}, {100, 100}, json::array(),
                    {coloured(box("Bar", {0, 0}, {400, 40}, {image()}), 255, 255, 0)});
  turned["rect"]["rotation"] = 90;
  json grown = coloured(box("Grown", {0, -600}, {100, 100}, {image()}), 0, 255, 255);
  // Scaling x alone makes the square 300 wide, so x = 130 falls inside it. The height stays 100,
  // from -650 to -550, and leaves y = -670 empty.
  grown["rect"]["scale"] = {3, 1};
  show({turned, grown});
  EXPECT_EQ(hex(at(0, 150)), hex(rgba(255, 255, 0))) << "the bar now stands upright";
  EXPECT_EQ(hex(at(150, 0)), hex(background));
  EXPECT_EQ(hex(at(130, -600)), hex(rgba(0, 255, 255)));
  EXPECT_EQ(hex(at(0, -670)), hex(background));
}

TEST_F(CanvasRendererTest, CanvasGroupAlphaFadesTheSubtree) {
  // The face is opaque white, so the fading comes from the group alone. Half of 255 and half of
  // the background's 14 give a red of about 134.
  show({box("Faded", {0, 0}, {200, 200}, {{{"type", "CanvasGroup"}, {"alpha", 0.5}}},
            {coloured(box("Face", {0, 0}, {200, 200}, {image()}), 255, 255, 255)})});
  EXPECT_TRUE(near(at(0, 0), rgba((255 + 14) / 2, (255 + 18) / 2, (255 + 36) / 2), 4))
      << hex(at(0, 0));
}

TEST_F(CanvasRendererTest, FillAmountCutsTheSprite) {
  // The bar spans x from -200 to 200 and fills from the left, so half of it ends at 0.
  json bar = coloured(box("Bar", {0, 0}, {400, 100},
                          {{{"type", "Image"}, {"sprite", "white"}, {"fillAmount", 0.5}}}),
                      255, 0, 0);
  // The column spans y from -600 to -200 and fills from the bottom. A quarter of its 400 units
  // ends at -500, so -580 is painted and -300 is not.
  json column = coloured(box("Column", {0, -400}, {100, 400},
                             {{{"type", "Image"},
                               {"sprite", "white"},
                               {"fillAmount", 0.25},
                               {"fillMethod", "vertical"}}}),
                         0, 0, 255);
  show({bar, column});
  EXPECT_EQ(hex(at(-150, 0)), hex(rgba(255, 0, 0)));
  EXPECT_EQ(hex(at(150, 0)), hex(background));
  EXPECT_EQ(hex(at(0, -580)), hex(rgba(0, 0, 255)));
  EXPECT_EQ(hex(at(0, -300)), hex(background));
}

TEST_F(CanvasRendererTest, TextIsDrawnInItsColourInsideItsRect) {
  json label =
      coloured(box("Label", {0, 0}, {600, 200},
                   {{{"type", "Text"}, {"text", "QUORLIN"}, {"fontSize", 120}, {"bold", true}}}),
               255, 220, 0);
  show({label});
  // The grid takes 51 * 151 = 7701 samples over the label's rect. Just over 100 near the text
  // colour are enough, which leaves the test independent of exact glyph shapes.
  int lit = 0, outside = 0;
  for (int y = -100; y <= 100; y += 4)
    for (int x = -300; x <= 300; x += 4) lit += near(at(x, y), rgba(255, 220, 0), 8);
  // The rect ends at y = 100, so a line of samples at 300 finds any text drawn well above it.
  for (int x = -500; x <= 500; x += 10) outside += at(x, 300) != background;
  EXPECT_GT(lit, 100);
  EXPECT_EQ(outside, 0);
  fx.node("Canvas/Label").setActive(false);
  out.render(&fx.f.scenes);
  EXPECT_EQ(hex(at(0, 0)), hex(background));
}

TEST_F(CanvasRendererTest, FocusedFieldShowsABlinkingCaret) {
  json text = {{"type", "Text"}, {"fontSize", 80}, {"alignment", "middleLeft"}};
  show({box("Field", {0, 0}, {400, 100}, {{{"type", "InputField"}}},
            {box("Text", {0, 0}, {400, 100}, {text})})});
  // The field's left edge is at -200 and its text is empty and left-aligned, so the caret is
  // expected about 5 units inside that edge.
  const Vec2 caret{-195, 0};
  EXPECT_EQ(hex(at(caret.x, caret.y)), hex(background)) << "no caret without the focus";
  fx.events().focus(&fx.component<ui::InputField>("Canvas/Field"));
  bool shown = false, hidden = false;
  // The blink follows real time, so the loop redraws until it has seen both phases. The limit of
  // 1.5 seconds only ends the wait when one of them does not come.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while ((!shown || !hidden) && std::chrono::steady_clock::now() < until) {
    out.render(&fx.f.scenes);
    (at(caret.x, caret.y) == rgba(255, 255, 255) ? shown : hidden) = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(hidden);
}

TEST_F(CanvasRendererTest, WideOutputsAreLetterboxed) {
  // The canvas is scaled to the height: 540 / 1920 = 0.28125, which makes it 303.75 pixels wide.
  // That leaves about 328 pixels of bar on each side, so x = 10 and x = 950 are bars and x = 480
  // is canvas.
  OffscreenRenderer wide{960, 540};
  fx.load(box("Canvas", {0, 0}, {1080, 1920}, {image()}));
  wide.render(&fx.f.scenes);
  EXPECT_EQ(hex(wide.pixel(10, 270)), hex(bars));
  EXPECT_EQ(hex(wide.pixel(950, 270)), hex(bars));
  EXPECT_EQ(hex(wide.pixel(480, 270)), hex(rgba(255, 255, 255)));
  EXPECT_FLOAT_EQ(wide.canvas().view().scale, 540.f / 1920.f);
}

TEST_F(CanvasRendererTest, IncrementalFramesMatchWholeFrames) {
  std::ifstream in(QUORLIN_SOURCE_DIR "/tests/window/layouts/demo.json");
  fx.load(json::parse(in));
  // The demo screen shows the game's sprites: both renderers draw with the App's painter.
  quorlin::assets::provideGameSprites(fx.f.app);
  // One renderer lives through all the changes while the other sees only the final state, so
  // anything left behind by partial redrawing shows up as a difference.
  OffscreenRenderer incremental{540, 960}, whole{540, 960};
  Node& card = fx.node("Canvas/CardEpic");
  Node& label = fx.node("Canvas/ButtonPlay/Text");
  for (int frame = 0; frame < 12; ++frame) {
    // The card turns and moves on every frame, ending at 82.5 degrees and x = 99, so the area it
    // has just left must be repainted each time.
    card.rect().rotation = frame * 7.5f;
    card.rect().position.x = frame * 9.f;
    // A changed text and a hidden node alter the picture without any node moving, which partial
    // redrawing has to notice as well.
    if (frame == 5) label.getComponent<ui::Text>()->text = "GO!";
    if (frame == 8) fx.node("Canvas/Chests/Chest2").setActive(false);
    incremental.render(&fx.f.scenes, true);
  }
  // Rendered three times, so that it draws baked sprites as the incremental frames do.
  for (int i = 0; i < 3; ++i) whole.render(&fx.f.scenes);
  // Once things stand still, the picture is the one a whole redraw gives, pixel for pixel.
  incremental.render(&fx.f.scenes, true);
  EXPECT_EQ(differingPixels(incremental, whole), 0) << "pixels that differ from a whole redraw";
}

}  // namespace
}  // namespace engine
