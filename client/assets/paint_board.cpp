// The board's pieces: "slot" (tinted to the owner's colour), "board_border" (tinted by the
// background's colour), "zone_fire" and "zone_water", the band "owner_band" a board card
// wears in its owner's colour, and the tutorial's pointer "pointer_arrow".
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

void paintSlot(cairo_t* cr, int w, int h) {
  // The inset of 3 leaves room for the 3 wide stroke, which is centred on the path and so reaches
  // 1.5 beyond it.
  roundedRect(cr, 3, 3, w - 6, h - 6, w * 0.1);
  verticalGradient(cr, 0, h, Rgb::hex("f4f6fa"), Rgb::hex("c9d0dc"), 0.85);
  cairo_fill_preserve(cr);
  setColor(cr, Rgb::hex("ffffff"));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundedRect(cr, w * 0.12, h * 0.12, w * 0.76, h * 0.76, w * 0.06);
  setColor(cr, Rgb::hex("000000"), 0.12);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Two nested rounded rectangles under the even-odd rule fill only the band between them, from 2 to
// 28 pixels in. These insets are fixed pixels, not shares of the size, so the picture must be
// wider and higher than 56.
void paintBoardBorder(cairo_t* cr, int w, int h) {
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  roundedRect(cr, 2, 2, w - 4, h - 4, 40);
  roundedRect(cr, 28, 28, w - 56, h - 56, 22);
  verticalGradient(cr, 0, h, Rgb::hex("ffffff"), Rgb::hex("a8a8a8"));
  cairo_fill(cr);
  // The fill rule belongs to the context and outlasts the fill, so it is put back to cairo's
  // default for whatever is drawn next.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // The same inner rectangle again, now as a shape of its own: it gives the window a dark, half
  // transparent ground.
  roundedRect(cr, 28, 28, w - 56, h - 56, 22);
  cairo_set_source_rgba(cr, 0.02, 0.02, 0.06, 0.55);
  cairo_fill_preserve(cr);
  setColor(cr, Rgb::hex("000000"), 0.5);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundedRect(cr, 8, 8, w - 16, h - 16, 34);
  setColor(cr, Rgb::hex("ffffff"), 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The glow fades to zero alpha at half the width, so painting the whole surface leaves no visible
// square edge. The symbol on top is six curved arms around the centre.
void paintZone(cairo_t* cr, int w, int h, Rgb colour, bool fire) {
  radialGradient(cr, w / 2.0, h / 2.0, w / 2.0, colour.lighter(0.3), colour, 0.55, 0);
  cairo_paint(cr);
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h / 2.0);
  // The rotations add up, 60 degrees at a time, and cairo transforms points as they join the path.
  // All six arms therefore end up in one path and are stroked once, after the loop.
  for (int i = 0; i < 6; ++i) {
    cairo_rotate(cr, M_PI / 3);
    cairo_move_to(cr, 0, -w * 0.18);
    // A flame arm has its control points on opposite sides of the axis and wavers; a water arm
    // bows to one side and returns to the axis. The flame's tip lies about 0.46 w out, and with
    // the round cap it reaches about 0.478 w, still inside the sprite.
    if (fire)
      cairo_curve_to(cr, w * 0.08, -w * 0.3, -w * 0.05, -w * 0.38, w * 0.02, -w * 0.46);
    else
      cairo_curve_to(cr, w * 0.12, -w * 0.28, w * 0.12, -w * 0.38, 0, -w * 0.44);
  }
  setColor(cr, colour.lighter(0.6), 0.8);
  cairo_set_line_width(cr, w * 0.035);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The ring is cut with the even-odd rule as in paintBoardBorder, but its width follows the sprite:
// 0.14 w is 17.92 pixels at 128. The window is left unpainted apart from the inner half of its
// edge line.
void paintOwnerBand(cairo_t* cr, int w, int h) {
  const double band = w * 0.14;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  roundedRect(cr, 1, 1, w - 2, h - 2, w * 0.16);
  roundedRect(cr, band, band, w - 2 * band, h - 2 * band, w * 0.06);
  verticalGradient(cr, 0, h, Rgb::hex("ffffff"), Rgb::hex("d4d4d4"));
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Dark edges keep the band apart from a slot or art of the same colour.
  setColor(cr, Rgb::hex("000000"), 0.55);
  cairo_set_line_width(cr, 2.5);
  roundedRect(cr, 2, 2, w - 4, h - 4, w * 0.16);
  cairo_stroke(cr);
  roundedRect(cr, band, band, w - 2 * band, h - 2 * band, w * 0.06);
  cairo_stroke(cr);
}

// A fat arrow pointing down, gold with a dark outline, for the tutorial to point at a slot.
void paintPointerArrow(cairo_t* cr, int w, int h) {
  // Only builds the path; the caller chooses source and pen. The outline is symmetric about x =
  // 0.5 w, with the shaft from 0.34 to 0.66 and the head from 0.10 to 0.90.
  auto shape = [&] {
    cairo_move_to(cr, w * 0.34, h * 0.06);
    cairo_line_to(cr, w * 0.66, h * 0.06);
    cairo_line_to(cr, w * 0.66, h * 0.48);
    cairo_line_to(cr, w * 0.90, h * 0.48);
    cairo_line_to(cr, w * 0.50, h * 0.94);
    cairo_line_to(cr, w * 0.10, h * 0.48);
    cairo_line_to(cr, w * 0.34, h * 0.48);
    cairo_close_path(cr);
  };
  shape();
  verticalGradient(cr, 0, h, Rgb::hex("ffe680"), Rgb::hex("f2a516"));
  cairo_fill_preserve(cr);
  setColor(cr, Rgb::hex("3a2200"));
  cairo_set_line_width(cr, w * 0.05);
  // Rounded joins keep the outline from growing a long spike at the tip, which lies at 0.94 h.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // A highlight on the left of the shaft: 0.05 w wide around x = 0.42 w, so it spans 0.395 to
  // 0.445 and clears the dark outline.
  cairo_move_to(cr, w * 0.42, h * 0.12);
  cairo_line_to(cr, w * 0.42, h * 0.50);
  setColor(cr, Rgb::hex("ffffff"), 0.7);
  cairo_set_line_width(cr, w * 0.05);
  cairo_stroke(cr);
}

}  // namespace

// A painter receives just the context and the size, so the two zones wrap paintZone in lambdas
// that supply the colour and the symbol.
void addBoardSprites(SpriteCatalogue& catalogue) {
  catalogue["slot"] = {128, 128, paintSlot, 24};
  catalogue["board_border"] = {256, 256, paintBoardBorder, 64};
  catalogue["zone_fire"] = {
      128, 128, [](cairo_t* cr, int w, int h) { paintZone(cr, w, h, Rgb::hex("ff5a1f"), true); }};
  catalogue["zone_water"] = {
      128, 128, [](cairo_t* cr, int w, int h) { paintZone(cr, w, h, Rgb::hex("1f9fff"), false); }};
  catalogue["owner_band"] = {128, 128, paintOwnerBand, 32};
  catalogue["pointer_arrow"] = {128, 128, paintPointerArrow};
}

}  // namespace quorlin::assets
