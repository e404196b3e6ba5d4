// The painter's machinery: its own interface pieces, families and card art added by the game,
// the placeholder for unknown names, the cache and straight pixels.
#include "engine/render/sprite_painter.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// What the engine paints by itself: the pieces its own overlays and the renderer draw with.
const char* const interfaceNames[] = {
    "bar_bg",        "bar_fill",   "button",        "button_blue", "button_green",
    "button_purple", "button_red", "button_yellow", "check",       "circle",
    "glow",          "hourglass",  "lock",          "panel",       "panel_dark",
    "ring",          "shadow",     "sparkle",       "white",
};

void addTestFamily(paint::SpriteCatalogue& catalogue) {
  catalogue["test_red"] = {8, 4, [](cairo_t* cr, int, int) {
                             cairo_set_source_rgb(cr, 1, 0, 0);
                             cairo_paint(cr);
                           }};
  catalogue["zz_blue_0"] = {2, 2, [](cairo_t* cr, int, int) {
                              cairo_set_source_rgb(cr, 0, 0, 1);
                              cairo_paint(cr);
                            }};
}

// Green art for names ending in "_0".
SpritePainter::ArtworkPainter greenArt() {
  return {16, 12, [](std::string_view name) { return name.ends_with("_0"); },
          [](cairo_t* cr, int, int, std::string_view) {
            cairo_set_source_rgb(cr, 0, 1, 0);
            cairo_paint(cr);
          }};
}

TEST(SpritePainter, KnowsOnlyItsInterfacePiecesUntilTheGameAddsItsOwn) {
  SpritePainter painter;
  EXPECT_EQ(painter.fixedNames(),
            std::vector<std::string>(std::begin(interfaceNames), std::end(interfaceNames)));
  for (const char* name : {"border_comm", "test_red", "ember_fox_0", "art:card"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(painter.knows(name));
    EXPECT_TRUE(painter.sprite(name).placeholder);
  }
}

TEST(SpritePainter, PaintsWhatFamiliesAndTheArtworkPainterAdd) {
  SpritePainter painter;
  painter.addSprites(addTestFamily);
  painter.setArtworkPainter(greenArt());
  painter.registerArtwork("Odd Name");
  struct Case {
    const char* name;
    int width;
    std::uint32_t middle;
  } cases[] = {
      {"test_red", 8, 0xff0000ffu},
      {"zz_blue_0", 2, 0x0000ffffu},  // a fixed name wins over artwork of its form
      {"fox_0", 16, 0x00ff00ffu},     // the artwork painter's form
      {"art:fox_1", 16, 0x00ff00ffu},
      {"Odd Name", 16, 0x00ff00ffu},  // registered
      {"white", 4, 0xffffffffu},      // the engine's pieces stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(painter.knows(c.name));
    const Sprite& s = painter.sprite(c.name);
    EXPECT_FALSE(s.placeholder);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.pixel(s.width / 2, s.height / 2), c.middle);
  }
  for (const char* name : {"fox_1", "art:", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(painter.knows(name));
  }
  EXPECT_EQ(painter.sprite("art:fox_1").height, 12);
}

TEST(SpritePainter, UnknownNamePaintsAPlaceholderAndLogsOnce) {
  SpritePainter painter;
  log::LogCapture capture;
  const Sprite& first = painter.sprite("no_such_sprite");
  const Sprite& again = painter.sprite("no_such_sprite");
  EXPECT_EQ(&first, &again);
  EXPECT_TRUE(first.placeholder);
  EXPECT_EQ(first.pixel(2, first.height / 2 + 4), 0xff00ffffu) << "magenta check";
  int lines = 0;
  for (const std::string& line : capture.lines())
    lines += line.find("no_such_sprite") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(painter.knows(""));
  EXPECT_TRUE(painter.sprite("").placeholder);
}

TEST(SpritePainter, CachesWhatItPainted) {
  SpritePainter painter;
  EXPECT_EQ(painter.cached("glow"), nullptr);
  const Sprite& glow = painter.sprite("glow");
  EXPECT_EQ(painter.cached("glow"), &glow);
  painter.paintAll();
  EXPECT_EQ(painter.cachedCount(), painter.fixedNames().size());
  EXPECT_EQ(&painter.sprite("glow"), &glow);
}

TEST(SpritePainter, PixelsAreStraightRgba) {
  SpritePainter painter;
  EXPECT_EQ(painter.sprite("white").pixel(1, 1), 0xffffffffu);
  // The soft glow fades out: half-transparent pixels keep their full white colour.
  const Sprite& glow = painter.sprite("glow");
  std::uint32_t p = glow.pixel(glow.width / 2 + glow.width / 4, glow.height / 2);
  EXPECT_GT(p & 0xff, 0u);
  EXPECT_LT(p & 0xff, 255u);
  EXPECT_GE(p >> 24, 0xfcu);
  EXPECT_EQ(painter.sprite("white").pixel(-1, 0), 0u);
}

}  // namespace
}  // namespace engine
