// Interface pieces that layouts share and the engine's own overlays draw with: "white" (a
// plain white square, tinted by the image colour), "circle", "ring", "glow", "shadow",
// "sparkle", the nine-slice panels "panel" (light, tintable) and "panel_dark" (night glass with
// a gold rim), the glossy nine-slice buttons "button" (tintable) and "button_green",
// "button_blue", "button_red", "button_yellow", "button_purple", the bar pieces "bar_bg" and
// "bar_fill", and the marks "check", "lock", "hourglass".
#include <cmath>

#include "engine/render/paint_kit.h"

namespace engine::paint {

namespace {

void paintWhite(cairo_t* cr, int, int) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
}

void paintCircle(cairo_t* cr, int w, int h) {
  // The radius stops one pixel short of the edge, 63 in a 128 pixel sprite, which leaves room for
  // the antialiased rim.
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 1, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

void paintRing(cairo_t* cr, int w, int h) {
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - w * 0.06, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, w * 0.08);
  cairo_stroke(cr);
}

void paintGlow(cairo_t* cr, int w, int h) {
  // Only the alpha changes, from 1 at the centre to 0 at the rim. Beyond the radius the gradient
  // keeps its last stop, so the corners stay transparent.
  radialGradient(cr, w / 2.0, h / 2.0, w / 2.0, Rgb{1, 1, 1}, Rgb{1, 1, 1}, 1, 0);
  cairo_paint(cr);
}

void paintShadow(cairo_t* cr, int w, int h) {
  radialGradient(cr, w / 2.0, h / 2.0, w / 2.0, Rgb{0, 0, 0}, Rgb{0, 0, 0}, 0.7, 0);
  cairo_paint(cr);
}

void paintSparkle(cairo_t* cr, int w, int h) {
  radialGradient(cr, w / 2.0, h / 2.0, w / 2.0, Rgb{1, 1, 1}, Rgb{1, 1, 1}, 0.6, 0);
  cairo_paint(cr);
  // An inner share of 0.12 makes thin spikes: at 64 pixels the tips reach 30.72 from the centre
  // and the notches only 3.69. The fainter glow is painted first, so it lies behind them.
  starPath(cr, w / 2.0, h / 2.0, w * 0.48, 0.12, 4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// The shadow has the panel's size but sits two pixels lower, spanning y 3 to 95 against 1 to 93 at
// 96 pixels, so it shows as a strip along the bottom. The path is kept after the fill so that the
// same outline can be stroked.
void paintPanel(cairo_t* cr, int w, int h) {
  roundedRect(cr, 2, 3, w - 4, h - 4, 26);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  roundedRect(cr, 2, 1, w - 4, h - 4, 26);
  verticalGradient(cr, 0, h, Rgb::hex("ffffff"), Rgb::hex("dfe4ec"));
  cairo_fill_preserve(cr);
  setColor(cr, Rgb::hex("9aa6b8"));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void paintPanelDark(cairo_t* cr, int w, int h) {
  roundedRect(cr, 2, 4, w - 4, h - 5, 26);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  roundedRect(cr, 3, 2, w - 6, h - 6, 24);
  verticalGradient(cr, 0, h, Rgb::hex("24305e"), Rgb::hex("111733"), 0.94);
  cairo_fill_preserve(cr);
  setColor(cr, Rgb::hex("e9b422"));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // A faint inner line, five pixels inside the rim on each side. Its radius is also five less, 19
  // against 24, so the two curves stay concentric in the corners.
  roundedRect(cr, 8, 7, w - 16, h - 16, 19);
  setColor(cr, Rgb::hex("fff1a8"), 0.25);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Draws a dark base and then the face over it. At a height of 96 the base ends at y 94 and the
// face at 87, which leaves a seven pixel lip that gives the button its thickness. The radius
// follows the height, here 30.72.
void glossyButton(cairo_t* cr, int w, int h, Rgb colour) {
  const double r = h * 0.32;
  roundedRect(cr, 3, 8, w - 6, h - 10, r);
  setColor(cr, colour.darker(0.55));
  cairo_fill(cr);
  roundedRect(cr, 3, 3, w - 6, h - 12, r);
  verticalGradient(cr, 3, h - 9, colour.lighter(0.35), colour.darker(0.1));
  cairo_fill_preserve(cr);
  // Needs the face still set as the path and leaves it there for the outline. The colour is set
  // afterwards because the gloss restores the gradient as the source.
  glossOver(cr, 3, h - 9, 0.55);
  setColor(cr, colour.darker(0.6));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void paintBar(cairo_t* cr, int w, int h, bool fill) {
  // A radius of half the inner height rounds the ends fully: 15 for a bar 32 high.
  roundedRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
  if (fill) {
    verticalGradient(cr, 0, h, Rgb::hex("ffffff"), Rgb::hex("c8c8c8"));
    cairo_fill_preserve(cr);
    glossOver(cr, 0, h, 0.6);
    // This branch has no stroke to consume the path that the gloss keeps, so it is dropped by
    // hand.
    cairo_new_path(cr);
  } else {
    verticalGradient(cr, 0, h, Rgb::hex("0a0e1f"), Rgb::hex("2a3354"));
    cairo_fill_preserve(cr);
    setColor(cr, Rgb::hex("000000"), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

void paintCheck(cairo_t* cr, int w, int h) {
  cairo_arc(cr, w / 2.0, h / 2.0, w * 0.45, 0, 2 * M_PI);
  // The gradient's centre lies up and left of the disc's, which makes the disc look lit from that
  // side.
  radialGradient(cr, w * 0.4, h * 0.35, w * 0.6, Rgb::hex("8dff8a"), Rgb::hex("1f9e2a"));
  fillWithOutline(cr, Rgb::hex("0b4a10"), w * 0.04);
  // The fill above has consumed the disc, so the tick starts as a fresh open path and only its own
  // three points are stroked.
  cairo_move_to(cr, w * 0.27, h * 0.52);
  cairo_line_to(cr, w * 0.43, h * 0.68);
  cairo_line_to(cr, w * 0.73, h * 0.34);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, w * 0.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void paintLock(cairo_t* cr, int w, int h) {
  // With y pointing down, the angles from pi to 2 pi pass over the top, so the arc runs from the
  // left leg to the right one. The legs end at 0.5 of the height, below the body's top at 0.46,
  // and the body painted later hides their ends.
  cairo_arc(cr, w / 2.0, h * 0.42, w * 0.2, M_PI, 2 * M_PI);
  cairo_line_to(cr, w * 0.7, h * 0.5);
  cairo_move_to(cr, w * 0.3, h * 0.5);
  cairo_line_to(cr, w * 0.3, h * 0.42);
  setColor(cr, Rgb::hex("c9ced6"));
  cairo_set_line_width(cr, w * 0.09);
  cairo_stroke(cr);
  roundedRect(cr, w * 0.2, h * 0.46, w * 0.6, h * 0.44, w * 0.08);
  verticalGradient(cr, h * 0.46, h * 0.9, Rgb::hex("ffe27a"), Rgb::hex("c88a00"));
  fillWithOutline(cr, Rgb::hex("5a3a00"), w * 0.04);
  // The circle and the slot overlap but run in the same direction, so the default winding rule
  // fills them as one keyhole.
  cairo_arc(cr, w / 2.0, h * 0.64, w * 0.06, 0, 2 * M_PI);
  cairo_rectangle(cr, w * 0.47, h * 0.64, w * 0.06, h * 0.14);
  setColor(cr, Rgb::hex("3a2600"));
  cairo_fill(cr);
}

void paintHourglass(cairo_t* cr, int w, int h) {
  const Rgb wood = Rgb::hex("8a5a2b");
  // The plates cover 0.1 to 0.17 and 0.84 to 0.91 of the height; the glass spans exactly the gap
  // between them. Changing one means changing the other.
  for (double y : {h * 0.1, h * 0.84}) {
    roundedRect(cr, w * 0.2, y, w * 0.6, h * 0.07, w * 0.03);
    setColor(cr, wood);
    cairo_fill(cr);
  }
  cairo_move_to(cr, w * 0.28, h * 0.17);
  cairo_line_to(cr, w * 0.72, h * 0.17);
  // The four curves narrow each side to a waist from 0.48 to 0.52 of the width at mid height, then
  // widen again.
  cairo_curve_to(cr, w * 0.72, h * 0.4, w * 0.52, h * 0.45, w * 0.52, h * 0.5);
  cairo_curve_to(cr, w * 0.52, h * 0.55, w * 0.72, h * 0.6, w * 0.72, h * 0.84);
  cairo_line_to(cr, w * 0.28, h * 0.84);
  cairo_curve_to(cr, w * 0.28, h * 0.6, w * 0.48, h * 0.55, w * 0.48, h * 0.5);
  cairo_curve_to(cr, w * 0.48, h * 0.45, w * 0.28, h * 0.4, w * 0.28, h * 0.17);
  cairo_close_path(cr);
  setColor(cr, Rgb::hex("dff4ff"), 0.6);
  fillWithOutline(cr, Rgb::hex("3a4552"), w * 0.03);
  // The sand is drawn after the glass so that it is not veiled by it. The lower heap peaks at 0.72
  // of the height, since a curve only reaches three quarters of the way to its control points.
  cairo_move_to(cr, w * 0.34, h * 0.84);
  cairo_curve_to(cr, w * 0.4, h * 0.68, w * 0.6, h * 0.68, w * 0.66, h * 0.84);
  cairo_close_path(cr);
  cairo_move_to(cr, w * 0.38, h * 0.3);
  cairo_line_to(cr, w * 0.62, h * 0.3);
  cairo_line_to(cr, w * 0.5, h * 0.46);
  cairo_close_path(cr);
  setColor(cr, Rgb::hex("f2c230"));
  cairo_fill(cr);
}

}  // namespace

void addInterfaceSprites(SpriteCatalogue& catalogue) {
  catalogue["white"] = {4, 4, paintWhite};
  catalogue["circle"] = {128, 128, paintCircle};
  catalogue["ring"] = {128, 128, paintRing};
  catalogue["glow"] = {128, 128, paintGlow};
  catalogue["shadow"] = {128, 128, paintShadow};
  catalogue["sparkle"] = {64, 64, paintSparkle};
  // The slice must hold the whole rounded corner, or stretching would distort it: the corner ends
  // 2 + 26 = 28 pixels in, within 32.
  catalogue["panel"] = {96, 96, paintPanel, 32};
  catalogue["panel_dark"] = {96, 96, paintPanelDark, 32};
  struct Named {
    const char* name;
    const char* colour;
  };
  for (Named b : {Named{"button", "d8d8d8"}, Named{"button_green", "3fbf4a"},
                  Named{"button_blue", "2f8fff"}, Named{"button_red", "e8402a"},
                  Named{"button_yellow", "ffbf1f"}, Named{"button_purple", "9a4fe0"}}) {
    Rgb colour = Rgb::hex(b.colour);
    // The colour is captured by value because the recipe outlives this loop. The corner ends about
    // 34 pixels in, within the slice of 40, and leaves a middle of 48 by 16 to stretch.
    catalogue[b.name] = {
        128, 96, [colour](cairo_t* cr, int w, int h) { glossyButton(cr, w, h, colour); }, 40};
  }
  catalogue["bar_bg"] = {64, 32, [](cairo_t* cr, int w, int h) { paintBar(cr, w, h, false); }, 15};
  catalogue["bar_fill"] = {64, 32, [](cairo_t* cr, int w, int h) { paintBar(cr, w, h, true); }, 15};
  catalogue["check"] = {64, 64, paintCheck};
  catalogue["lock"] = {64, 64, paintLock};
  catalogue["hourglass"] = {64, 64, paintHourglass};
}

}  // namespace engine::paint
