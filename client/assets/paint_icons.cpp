// Small icons: the eight skill icons "skill_grow", "skill_weakness", "skill_pierce",
// "skill_armor", "skill_fire", "skill_water", "skill_heal", "skill_curse"; the life icons
// "hearth" (a red heart for a counted life) and "dead" (unlimited life: a stone heart with an
// infinity sign); the currencies "icon_gold", "icon_gem", "icon_dust" (and "UNM_ColorIcons_0",
// the gold icon under its screen name, "UNM_ColorIcons_1" the gem); the coin faces
// "coin_front" and "coin_back".
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

// Leaves a closed heart outline on the context and paints nothing, so the caller has to fill it.
// Cairo's y grows downwards: the path starts at the bottom tip, cy + 0.42 s, climbs the left side
// to the notch at cy - 0.25 s and comes back down a mirrored curve. Change the control points of
// both curves together, or the heart turns lopsided.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.42);
  cairo_curve_to(cr, cx - s * 0.62, cy - s * 0.02, cx - s * 0.5, cy - s * 0.58, cx, cy - s * 0.25);
  cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.58, cx + s * 0.62, cy - s * 0.02, cx, cy + s * 0.42);
  cairo_close_path(cr);
}

// A round medallion in `colour` with a rim, behind every skill icon.
void medallion(cairo_t* cr, int w, Rgb colour) {
  // The centre is taken from w for both axes, so a medallion only sits in the middle of a square
  // canvas. With w = 64 the radius is 28.8 and the rim stroke adds 1.6 outside it, reaching 30.4
  // of the 32 available.
  const double c = w / 2.0, r = w * 0.45;
  cairo_arc(cr, c + 1, c + 2, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  radialGradient(cr, c - r * 0.35, c - r * 0.45, r * 1.6, colour.lighter(0.45),
                 colour.darker(0.45));
  // The preserving fill keeps the circle as the current path, so the rim stroke below can reuse
  // it. That stroke then clears the path, and the skill painters start their own shape from an
  // empty one.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_set_line_width(cr, w * 0.05);
  cairo_stroke(cr);
}

void white(cairo_t* cr, double alpha = 1) { cairo_set_source_rgba(cr, 1, 1, 1, alpha); }

// Builds the outline around (c, c) and leaves colour and fill to the caller. d flips the whole
// shape vertically: with up it is -1, so for c = 32 and s = 32 the tip lies at y = 32 - 17.6 =
// 14.4 and the tail at 48.
void arrow(cairo_t* cr, double c, double s, bool up) {
  double d = up ? -1 : 1;
  cairo_move_to(cr, c, c + d * s * 0.55);
  cairo_line_to(cr, c + s * 0.45, c + d * s * 0.05);
  cairo_line_to(cr, c + s * 0.18, c + d * s * 0.05);
  cairo_line_to(cr, c + s * 0.18, c - d * s * 0.5);
  cairo_line_to(cr, c - s * 0.18, c - d * s * 0.5);
  cairo_line_to(cr, c - s * 0.18, c + d * s * 0.05);
  cairo_line_to(cr, c - s * 0.45, c + d * s * 0.05);
  cairo_close_path(cr);
}

void paintGrow(cairo_t* cr, int w, int) {
  medallion(cr, w, Rgb::hex("3fae4a"));
  const double c = w / 2.0, s = w * 0.5;
  arrow(cr, c, s, true);
  white(cr);
  cairo_fill(cr);
  // A leaf on the shaft.
  cairo_move_to(cr, c + s * 0.18, c + s * 0.2);
  // The leaf starts and ends on the right edge of the arrow's shaft, which is 0.18 s from the
  // centre. The arrow has to be filled before this path begins, otherwise both shapes would share
  // the leaf's colour.
  cairo_curve_to(cr, c + s * 0.5, c + s * 0.05, c + s * 0.65, c + s * 0.3, c + s * 0.55,
                 c + s * 0.45);
  cairo_curve_to(cr, c + s * 0.4, c + s * 0.45, c + s * 0.25, c + s * 0.35, c + s * 0.18,
                 c + s * 0.2);
  setColor(cr, Rgb::hex("c9ffb0"));
  cairo_fill(cr);
}

void paintWeakness(cairo_t* cr, int w, int) {
  medallion(cr, w, Rgb::hex("8a4fc2"));
  const double c = w / 2.0, s = w * 0.5;
  arrow(cr, c, s, false);
  white(cr);
  cairo_fill(cr);
}

void paintPierce(cairo_t* cr, int w, int) {
  medallion(cr, w, Rgb::hex("6b7a8c"));
  const double c = w / 2.0, s = w * 0.6;
  // The spear is drawn upright around the origin, and the 45 degree turn then leans it to the
  // upper right. For w = 64, s is 38.4 and the tip at -0.72 s lands near (51.5, 12.5), 27.6 from
  // the centre and so still within the medallion's radius of 28.8. The restore at the end undoes
  // the shift and the turn for later drawing.
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_rotate(cr, M_PI / 4);
  // A spear: long shaft and a broad head.
  cairo_rectangle(cr, -s * 0.05, -s * 0.2, s * 0.1, s * 0.75);
  setColor(cr, Rgb::hex("e8d2a0"));
  cairo_fill(cr);
  cairo_move_to(cr, 0, -s * 0.72);
  cairo_line_to(cr, s * 0.17, -s * 0.22);
  cairo_line_to(cr, 0, -s * 0.3);
  cairo_line_to(cr, -s * 0.17, -s * 0.22);
  cairo_close_path(cr);
  white(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Traces the shield clockwise from its top point, down the right side to the lower tip at cy +
// 0.55 s and up the left. The left curves repeat the right ones with x mirrored and their control
// points in reverse order, so an edit on one side needs its twin on the other.
void shieldPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy - s * 0.5);
  cairo_curve_to(cr, cx + s * 0.25, cy - s * 0.38, cx + s * 0.42, cy - s * 0.4, cx + s * 0.45,
                 cy - s * 0.4);
  cairo_curve_to(cr, cx + s * 0.45, cy + s * 0.05, cx + s * 0.3, cy + s * 0.35, cx, cy + s * 0.55);
  cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.35, cx - s * 0.45, cy + s * 0.05, cx - s * 0.45,
                 cy - s * 0.4);
  cairo_curve_to(cr, cx - s * 0.42, cy - s * 0.4, cx - s * 0.25, cy - s * 0.38, cx, cy - s * 0.5);
  cairo_close_path(cr);
}

void paintArmor(cairo_t* cr, int w, int) {
  medallion(cr, w, Rgb::hex("3b6ea8"));
  const double c = w / 2.0, s = w * 0.6;
  shieldPath(cr, c, c, s);
  verticalGradient(cr, c - s / 2, c + s / 2, Rgb::hex("ffffff"), Rgb::hex("b9c6d6"));
  cairo_fill(cr);
  // The two bars are separate open lines stroked together. They stop short of the shield's top and
  // bottom points (-0.4 s against -0.5 s, 0.45 s against 0.55 s), and they take the medallion's
  // base colour so that the background seems to show through.
  cairo_move_to(cr, c, c - s * 0.4);
  cairo_line_to(cr, c, c + s * 0.45);
  cairo_move_to(cr, c - s * 0.35, c - s * 0.08);
  cairo_line_to(cr, c + s * 0.35, c - s * 0.08);
  setColor(cr, Rgb::hex("3b6ea8"));
  cairo_set_line_width(cr, w * 0.05);
  cairo_stroke(cr);
}

// Goes round from the base, up the left side with its small notch, to a tip that leans right at
// (cx + 0.1 s, cy - 0.6 s), then down the right side. The path is only built here, which lets
// paintFire use it at two sizes.
void flamePath(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy + s * 0.5);
  cairo_curve_to(cr, cx - s * 0.45, cy + s * 0.5, cx - s * 0.5, cy, cx - s * 0.2, cy - s * 0.25);
  cairo_curve_to(cr, cx - s * 0.15, cy - s * 0.05, cx - s * 0.05, cy - s * 0.05, cx - s * 0.05,
                 cy - s * 0.1);
  cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.35, cx + s * 0.05, cy - s * 0.5, cx + s * 0.1,
                 cy - s * 0.6);
  cairo_curve_to(cr, cx + s * 0.2, cy - s * 0.3, cx + s * 0.5, cy - s * 0.1, cx + s * 0.42,
                 cy + s * 0.2);
  cairo_curve_to(cr, cx + s * 0.38, cy + s * 0.42, cx + s * 0.2, cy + s * 0.5, cx, cy + s * 0.5);
  cairo_close_path(cr);
}

void paintFire(cairo_t* cr, int w, int) {
  medallion(cr, w, Rgb::hex("e2561d"));
  const double c = w / 2.0, s = w * 0.62;
  flamePath(cr, c, c + s * 0.05, s);
  verticalGradient(cr, c - s / 2, c + s / 2, Rgb::hex("fff3a0"), Rgb::hex("ffb000"));
  cairo_fill(cr);
  // The inner flame is half as large and sits lower, so that both flames nearly share a base: its
  // bottom is at c + 0.22 s + 0.25 s = c + 0.47 s, just above the outer one at c + 0.55 s.
  flamePath(cr, c, c + s * 0.22, s * 0.5);
  setColor(cr, Rgb::hex("ffffff"), 0.8);
  cairo_fill(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy - s * 0.55);
  cairo_curve_to(cr, cx + s * 0.15, cy - s * 0.25, cx + s * 0.4, cy - s * 0.05, cx + s * 0.4,
                 cy + s * 0.18);
  // The arc begins exactly where the curve before it ended, at (cx + 0.4 s, cy + 0.18 s), so no
  // joining line shows. With y pointing down, the angles 0 to pi run through the bottom and form
  // the round belly.
  cairo_arc(cr, cx, cy + s * 0.18, s * 0.4, 0, M_PI);
  cairo_curve_to(cr, cx - s * 0.4, cy - s * 0.05, cx - s * 0.15, cy - s * 0.25, cx, cy - s * 0.55);
  cairo_close_path(cr);
}

void paintWater(cairo_t* cr, int w, int) {
  medallion(cr, w, Rgb::hex("1f7fd6"));
  const double c = w / 2.0, s = w * 0.6;
  dropPath(cr, c, c, s);
  verticalGradient(cr, c - s / 2, c + s / 2, Rgb::hex("ffffff"), Rgb::hex("9fdcff"));
  cairo_fill(cr);
  cairo_arc(cr, c - s * 0.13, c + s * 0.15, s * 0.1, 0, 2 * M_PI);
  setColor(cr, Rgb::hex("1f7fd6"), 0.5);
  cairo_fill(cr);
}

void paintHeal(cairo_t* cr, int w, int) {
  medallion(cr, w, Rgb::hex("2fbf8f"));
  // t is half a bar's thickness. For w = 64 this gives s = 32 and t = 6.4, so the bars are 12.8
  // thick and 32 long. They go into one path and overlap in the middle, which stays filled under
  // Cairo's default winding rule; even-odd would punch a square hole there.
  const double c = w / 2.0, s = w * 0.5, t = s * 0.2;
  cairo_rectangle(cr, c - t, c - s / 2, 2 * t, s);
  cairo_rectangle(cr, c - s / 2, c - t, s, 2 * t);
  white(cr);
  cairo_fill(cr);
}

void paintCurse(cairo_t* cr, int w, int) {
  medallion(cr, w, Rgb::hex("4a1f5c"));
  const double c = w / 2.0, s = w * 0.55;
  // A small skull.
  cairo_arc(cr, c, c - s * 0.08, s * 0.36, 0, 2 * M_PI);
  // The jaw begins at c + 0.1 s while the skull's circle reaches down to c + 0.28 s. This overlap
  // makes the two read as one shape when they are filled together.
  roundedRect(cr, c - s * 0.22, c + s * 0.1, s * 0.44, s * 0.3, s * 0.06);
  setColor(cr, Rgb::hex("efe6ff"));
  cairo_fill(cr);
  // Eyes and teeth use the medallion's base colour to look like openings. If that colour changes,
  // change it in both places. It stays the current source down to the final stroke.
  setColor(cr, Rgb::hex("4a1f5c"));
  cairo_arc(cr, c - s * 0.14, c - s * 0.05, s * 0.1, 0, 2 * M_PI);
  // Filling after the first eye also clears the current point. Without that, the next cairo_arc
  // would add a line from this eye to the other one.
  cairo_fill(cr);
  cairo_arc(cr, c + s * 0.14, c - s * 0.05, s * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, s * 0.05);
  for (double x : {-0.08, 0.0, 0.08}) {
    cairo_move_to(cr, c + s * x, c + s * 0.22);
    cairo_line_to(cr, c + s * x, c + s * 0.38);
  }
  cairo_stroke(cr);
}

void paintHearth(cairo_t* cr, int w, int h) {
  const double c = w / 2.0, s = w * 0.95;
  // The shadow is the same heart moved by 1.5 and 2 units and must be painted first, so that the
  // heart covers all but its edge. These offsets are plain units and do not grow with w, unlike
  // the rest of the shape.
  heartPath(cr, c + 1.5, c + 3, s);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  heartPath(cr, c, c + 1, s);
  radialGradient(cr, c - s * 0.2, c - s * 0.2, s * 0.8, Rgb::hex("ff7a7a"), Rgb::hex("b3001b"));
  fillWithOutline(cr, Rgb::hex("5a0010"), w * 0.05);
  cairo_arc(cr, c - s * 0.2, c - s * 0.12, s * 0.09, 0, 2 * M_PI);
  white(cr, 0.7);
  cairo_fill(cr);
}

void paintDead(cairo_t* cr, int w, int h) {
  // Heart size, shadow and offsets are the same as in paintHearth, so the two icons can replace
  // each other without a jump. Keep the numbers in step when changing either.
  const double c = w / 2.0, s = w * 0.95;
  heartPath(cr, c + 1.5, c + 3, s);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  heartPath(cr, c, c + 1, s);
  radialGradient(cr, c - s * 0.2, c - s * 0.2, s * 0.8, Rgb::hex("b9a8d9"), Rgb::hex("4b3a6e"));
  fillWithOutline(cr, Rgb::hex("221733"), w * 0.05);
  // Infinity sign.
  cairo_save(cr);
  cairo_translate(cr, c, c - s * 0.02);
  // In this scaled space the sign is two unit circles around -1 and 1, touching at the origin. The
  // scale makes each loop wider than it is high: with w = 64 the radii are about 7.9 and 6.1.
  cairo_scale(cr, s * 0.13, s * 0.1);
  cairo_arc(cr, -1, 0, 1, 0, 2 * M_PI);
  // Without a new sub-path, Cairo would join the end of the first circle at (0, 0) to the start of
  // the second at (2, 0), and the stroke would show a bar across the right loop.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 1, 0, 1, 0, 2 * M_PI);
  // Points already in the path keep their place after the restore, but the pen follows the matrix
  // in force at the stroke. Restoring first gives the line an even thickness instead of a squashed
  // one.
  cairo_restore(cr);
  white(cr);
  cairo_set_line_width(cr, w * 0.07);
  cairo_stroke(cr);
}

// Shared base of the gold icon and both coin faces, to be painted before any emblem. From the
// outside in there is a rim of radius r, tick marks from 0.95 r to 0.84 r, and a flat field of
// radius 0.8 r on which the callers place their symbol.
void coinFace(cairo_t* cr, int w, Rgb light, Rgb base, Rgb dark) {
  const double c = w / 2.0, r = w * 0.46;
  cairo_arc(cr, c + 1, c + 3, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  radialGradient(cr, c - r * 0.4, c - r * 0.4, r * 1.7, light, dark);
  fillWithOutline(cr, dark.darker(0.4), w * 0.03);
  cairo_arc(cr, c, c, r * 0.8, 0, 2 * M_PI);
  setColor(cr, base);
  cairo_fill_preserve(cr);
  setColor(cr, dark, 0.8);
  cairo_set_line_width(cr, w * 0.025);
  cairo_stroke(cr);
  // Milled edge.
  setColor(cr, light, 0.6);
  cairo_set_line_width(cr, w * 0.015);
  // 36 ticks at steps of pi / 18, or 10 degrees, close the full circle. Count and step belong
  // together: changing only one leaves a gap or draws ticks twice. They are collected in one path
  // and stroked once.
  for (int i = 0; i < 36; ++i) {
    double a = i * M_PI / 18;
    cairo_move_to(cr, c + r * 0.84 * std::cos(a), c + r * 0.84 * std::sin(a));
    cairo_line_to(cr, c + r * 0.95 * std::cos(a), c + r * 0.95 * std::sin(a));
  }
  cairo_stroke(cr);
}

void paintGold(cairo_t* cr, int w, int h) {
  coinFace(cr, w, Rgb::hex("fff1a8"), Rgb::hex("f0b91f"), Rgb::hex("8a5600"));
  starPath(cr, w / 2.0, h / 2.0, w * 0.22, 0.45, 5);
  setColor(cr, Rgb::hex("fff6c9"));
  cairo_fill(cr);
}

void paintGem(cairo_t* cr, int w, int h) {
  const double c = w / 2.0, s = w * 0.45;
  // The three heights at which the facets meet. For w = 96, c is 48 and s is 43.2, so top is about
  // 24.2, mid 41.5 and bottom 80.4. Facets share these values so that their edges line up.
  const double top = c - s * 0.55, mid = c - s * 0.15, bottom = c + s * 0.75;
  auto facet = [&](std::initializer_list<std::pair<double, double>> pts, Rgb colour) {
    bool first = true;
    for (auto [x, y] : pts) {
      if (first)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
      first = false;
    }
    cairo_close_path(cr);
    setColor(cr, colour);
    cairo_fill_preserve(cr);
    setColor(cr, Rgb::hex("064d3a"));
    cairo_set_line_width(cr, w * 0.025);
    // Round joins stop the outline from growing a long spike at sharp corners such as the bottom
    // tip.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  };
  facet({{c - s * 0.5, top}, {c + s * 0.5, top}, {c + s, mid}, {c - s, mid}}, Rgb::hex("7dffd1"));
  facet({{c - s, mid}, {c + s, mid}, {c, bottom}}, Rgb::hex("13c58f"));
  // Painted over the middle of the wider triangle before it, leaving a darker strip on each side.
  // The order of the facet calls matters, since each one covers what lies below it.
  facet({{c - s * 0.45, mid}, {c + s * 0.45, mid}, {c, bottom}}, Rgb::hex("2fe3a9"));
  facet({{c - s * 0.5, top}, {c - s * 0.1, top}, {c - s * 0.45, mid}, {c - s, mid}},
        Rgb::hex("b8ffe8"));
  starPath(cr, c - s * 0.35, top + s * 0.15, s * 0.22, 0.25, 4);
  white(cr, 0.95);
  cairo_fill(cr);
}

void paintDust(cairo_t* cr, int w, int h) {
  const double c = w / 2.0;
  cairo_save(cr);
  cairo_translate(cr, c, h * 0.72);
  cairo_scale(cr, w * 0.42, h * 0.2);
  // Angles pi to 2 pi give the upper half of a unit circle, which the scale turns into a flat
  // mound standing on y = 0.72 h. Closing the path afterwards draws the straight base.
  cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
  verticalGradient(cr, h * 0.5, h * 0.75, Rgb::hex("e6a8ff"), Rgb::hex("7a2fb3"));
  fillWithOutline(cr, Rgb::hex("3a0f5c"), w * 0.03);
  Dice dice(7);
  for (int i = 0; i < 5; ++i) {
    double x = c + dice.range(-w * 0.3, w * 0.3), y = h * dice.range(0.15, 0.55);
    starPath(cr, x, y, w * dice.range(0.06, 0.12), 0.3, 4);
    setColor(cr, Rgb::hex("f7e0ff"));
    cairo_fill(cr);
  }
}

void paintCoinFront(cairo_t* cr, int w, int h) {
  coinFace(cr, w, Rgb::hex("fff1a8"), Rgb::hex("e9b422"), Rgb::hex("7a4a00"));
  // A crown.
  const double c = w / 2.0, s = w * 0.4;
  // Seven corners around the coin's centre. The farthest, the outer spikes, lie about 0.63 s or
  // 0.25 w away, well within the field's radius of 0.8 * 0.46 w = 0.37 w.
  cairo_move_to(cr, c - s * 0.5, c + s * 0.3);
  cairo_line_to(cr, c - s * 0.55, c - s * 0.3);
  cairo_line_to(cr, c - s * 0.25, c);
  cairo_line_to(cr, c, c - s * 0.45);
  cairo_line_to(cr, c + s * 0.25, c);
  cairo_line_to(cr, c + s * 0.55, c - s * 0.3);
  cairo_line_to(cr, c + s * 0.5, c + s * 0.3);
  cairo_close_path(cr);
  setColor(cr, Rgb::hex("009dff"));
  fillWithOutline(cr, Rgb::hex("003c66"), w * 0.02);
}

void paintCoinBack(cairo_t* cr, int w, int h) {
  coinFace(cr, w, Rgb::hex("ffffff"), Rgb::hex("c5ccd6"), Rgb::hex("4d5766"));
  // A crescent moon.
  const double c = w / 2.0, s = w * 0.24;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, c, c, s, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, c + s * 0.45, c - s * 0.2, s * 0.85, 0, 2 * M_PI);
  setColor(cr, Rgb::hex("e62400"));
  cairo_fill(cr);
  // The fill rule belongs to the context and no save and restore surrounds this painter, so it is
  // set back by hand for whatever is drawn next.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

}  // namespace

// Each entry gives width, height and painter. Many of these painters take the vertical centre from
// w and ignore h, so their sizes have to stay square.
void addIconSprites(SpriteCatalogue& catalogue) {
  catalogue["skill_grow"] = {64, 64, paintGrow};
  catalogue["skill_weakness"] = {64, 64, paintWeakness};
  catalogue["skill_pierce"] = {64, 64, paintPierce};
  catalogue["skill_armor"] = {64, 64, paintArmor};
  catalogue["skill_fire"] = {64, 64, paintFire};
  catalogue["skill_water"] = {64, 64, paintWater};
  catalogue["skill_heal"] = {64, 64, paintHeal};
  catalogue["skill_curse"] = {64, 64, paintCurse};
  catalogue["hearth"] = {64, 64, paintHearth};
  catalogue["dead"] = {64, 64, paintDead};
  catalogue["icon_gold"] = {96, 96, paintGold};
  // The second name uses the same painter and size, so a change to paintGold shows under both.
  catalogue["UNM_ColorIcons_0"] = {96, 96, paintGold};
  catalogue["icon_gem"] = {96, 96, paintGem};
  catalogue["UNM_ColorIcons_1"] = {96, 96, paintGem};
  catalogue["icon_dust"] = {96, 96, paintDust};
  catalogue["coin_front"] = {256, 256, paintCoinFront};
  catalogue["coin_back"] = {256, 256, paintCoinBack};
}

}  // namespace quorlin::assets
