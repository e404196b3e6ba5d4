// The rewards' pictures: "wheel_face" (the gold chest's wheel: eight slices, gem slices at
// even labels from the left going clockwise, gold at odd ones, a studded rim and a hub),
// "wheel_dagger" (the pointer: a dagger whose tip points right), "daily_box" and
// "daily_box_off" (a prize box claimable, and not), "achiev_done" (a green seal with a tick),
// "gems_few" and "gems_many" (the mine's gem prize), "stone_piece" (a grey rock chip) and
// "mine_bg" (a cave wall with a lantern glow and ore veins).
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

constexpr double kPi = M_PI;

void paintWheelFace(cairo_t* cr, int w, int h) {
  // For 512 x 512 the radius is about 240.6. The rim's outline adds another 2.6 outside it, which
  // still fits into the 256 from centre to edge.
  const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.47;
  // Rim.
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  radialGradient(cr, cx, cy - r * 0.3, r * 1.2, Rgb::hex("ffe8a0"), Rgb::hex("9a5a10"));
  fillWithOutline(cr, Rgb::hex("4a2a05"), w * 0.01);
  const double inner = r * 0.88;
  // Label k sits at 180 - 45 k degrees on the canvas (y up); Cairo's y points down.
  for (int k = 0; k < 8; ++k) {
    // The minus sign turns the angle for Cairo's downward y. Label 0 gives -180 degrees, the left;
    // label 1 gives -135, the upper left; label 2 gives -90, the top. The labels thus run
    // clockwise, and code that turns the wheel has to count the same way.
    const double centre = -(180.0 - 45.0 * k) * kPi / 180.0;
    // Starting at the centre lets cairo_arc add the first straight side by itself, and closing the
    // path adds the second. Each slice reaches 22.5 degrees to either side of its centre line.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, inner, centre - kPi / 8, centre + kPi / 8);
    cairo_close_path(cr);
    const bool gem = k % 2 == 0;
    Rgb light = gem ? Rgb::hex("5fe0c0") : Rgb::hex("ffd24a");
    Rgb dark = gem ? Rgb::hex("147a6a") : Rgb::hex("c27a0a");
    radialGradient(cr, cx, cy, inner, light, dark);
    fillWithOutline(cr, Rgb::hex("5a3508"), w * 0.006);
  }
  // Studs on the rim, one at each slice border.
  for (int k = 0; k < 8; ++k) {
    // Slice centres are multiples of 45 degrees, so the borders lie halfway between, at 22.5, 67.5
    // and so on. The distance 0.94 r is the middle of the rim, which runs from 0.88 r to r.
    const double a = kPi / 8 + k * kPi / 4;
    cairo_arc(cr, cx + std::cos(a) * r * 0.94, cy + std::sin(a) * r * 0.94, r * 0.025, 0, 2 * kPi);
    setColor(cr, Rgb::hex("fff6d0"));
    cairo_fill(cr);
  }
  // Hub.
  cairo_arc(cr, cx, cy, r * 0.16, 0, 2 * kPi);
  radialGradient(cr, cx - r * 0.04, cy - r * 0.05, r * 0.18, Rgb::hex("fff1a8"),
                 Rgb::hex("b0700a"));
  fillWithOutline(cr, Rgb::hex("4a2a05"), w * 0.008);
}

void paintDagger(cairo_t* cr, int w, int h) {
  const double cy = h / 2.0;
  // Blade from the hilt to the tip at the right.
  cairo_move_to(cr, w * 0.32, cy - h * 0.16);
  cairo_line_to(cr, w * 0.97, cy);
  cairo_line_to(cr, w * 0.32, cy + h * 0.16);
  cairo_close_path(cr);
  verticalGradient(cr, cy - h * 0.16, cy + h * 0.16, Rgb::hex("ffffff"), Rgb::hex("8a96a8"));
  fillWithOutline(cr, Rgb::hex("2b3240"), w * 0.012);
  cairo_move_to(cr, w * 0.34, cy);
  cairo_line_to(cr, w * 0.9, cy);
  setColor(cr, Rgb::hex("5a6478"), 0.7);
  cairo_set_line_width(cr, w * 0.008);
  cairo_stroke(cr);
  // Guard and grip.
  roundedRect(cr, w * 0.27, cy - h * 0.32, w * 0.06, h * 0.64, w * 0.02);
  verticalGradient(cr, cy - h * 0.32, cy + h * 0.32, Rgb::hex("ffe27a"), Rgb::hex("a8650a"));
  fillWithOutline(cr, Rgb::hex("4a2a05"), w * 0.01);
  roundedRect(cr, w * 0.08, cy - h * 0.1, w * 0.2, h * 0.2, h * 0.08);
  verticalGradient(cr, cy - h * 0.1, cy + h * 0.1, Rgb::hex("b0402a"), Rgb::hex("5a1408"));
  fillWithOutline(cr, Rgb::hex("2a0804"), w * 0.01);
  cairo_arc(cr, w * 0.07, cy, h * 0.13, 0, 2 * kPi);
  radialGradient(cr, w * 0.06, cy - h * 0.04, h * 0.14, Rgb::hex("fff1a8"), Rgb::hex("c27a0a"));
  fillWithOutline(cr, Rgb::hex("4a2a05"), w * 0.01);
}

void paintBox(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, Rgb outline) {
  roundedRect(cr, w * 0.04, h * 0.04, w * 0.92, h * 0.92, w * 0.12);
  verticalGradient(cr, h * 0.04, h * 0.96, top, bottom);
  fillWithOutline(cr, outline, w * 0.03);
  // The same outline is built a second time because the fill before it has used up the path, and
  // the gloss needs a shape of its own.
  roundedRect(cr, w * 0.04, h * 0.04, w * 0.92, h * 0.92, w * 0.12);
  glossOver(cr, h * 0.04, h * 0.5, 0.35);
}

void paintSeal(cairo_t* cr, int w, int h) {
  starPath(cr, w / 2.0, h / 2.0, w * 0.46, 0.86, 16);
  radialGradient(cr, w * 0.45, h * 0.4, w * 0.5, Rgb::hex("7dffa0"), Rgb::hex("16863a"));
  fillWithOutline(cr, Rgb::hex("0a3a18"), w * 0.03);
  // The tick is one open line with three points. Round caps and joins, set before the stroke,
  // soften its ends and its corner.
  cairo_move_to(cr, w * 0.3, h * 0.52);
  cairo_line_to(cr, w * 0.45, h * 0.67);
  cairo_line_to(cr, w * 0.72, h * 0.36);
  setColor(cr, Rgb::hex("ffffff"));
  cairo_set_line_width(cr, w * 0.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// s is a scale and not the full width: the stone is 1.5 s wide and reaches from cy - 0.35 s to cy
// + 0.75 s. With s = 0.26 * 128 = 33.3 it is about 50 wide. Fill, outline and the line across the
// widest part are all derived from the one colour.
void gem(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
  cairo_move_to(cr, cx - s * 0.5, cy - s * 0.35);
  cairo_line_to(cr, cx + s * 0.5, cy - s * 0.35);
  cairo_line_to(cr, cx + s * 0.75, cy - s * 0.05);
  cairo_line_to(cr, cx, cy + s * 0.75);
  cairo_line_to(cr, cx - s * 0.75, cy - s * 0.05);
  cairo_close_path(cr);
  verticalGradient(cr, cy - s * 0.35, cy + s * 0.75, colour.lighter(0.55), colour.darker(0.3));
  fillWithOutline(cr, colour.darker(0.7), s * 0.06);
  cairo_move_to(cr, cx - s * 0.75, cy - s * 0.05);
  cairo_line_to(cr, cx + s * 0.75, cy - s * 0.05);
  setColor(cr, colour.lighter(0.7), 0.8);
  cairo_set_line_width(cr, s * 0.05);
  cairo_stroke(cr);
}

void paintGems(cairo_t* cr, int w, int h, bool many) {
  radialGradient(cr, w / 2.0, h * 0.6, w * 0.5, Rgb::hex("bfffee"), Rgb::hex("bfffee"), 0.5, 0);
  cairo_paint(cr);
  const Rgb green = Rgb::hex("13c58f"), blue = Rgb::hex("2f7fe0"), violet = Rgb::hex("9a4fe0");
  if (!many) {
    gem(cr, w * 0.38, h * 0.55, w * 0.26, green);
    gem(cr, w * 0.64, h * 0.6, w * 0.2, blue);
    return;
  }
  // A heap: a pile of gems with a crown gem on top.
  const struct {
    double x, y, s;
    Rgb c;
  } heap[] = {{0.22, 0.72, 0.2, blue},   {0.5, 0.76, 0.22, green}, {0.78, 0.72, 0.2, violet},
              {0.36, 0.56, 0.22, green}, {0.64, 0.56, 0.22, blue}, {0.5, 0.36, 0.26, violet}};
  for (const auto& g : heap) gem(cr, w * g.x, h * g.y, w * g.s, g.c);
}

void paintStone(cairo_t* cr, int w, int h) {
  regularPolygon(cr, w / 2.0, h / 2.0, w * 0.42, 7, 0.3);
  radialGradient(cr, w * 0.4, h * 0.35, w * 0.55, Rgb::hex("c9ced6"), Rgb::hex("4d5766"));
  fillWithOutline(cr, Rgb::hex("22262e"), w * 0.04);
  cairo_move_to(cr, w * 0.3, h * 0.45);
  cairo_line_to(cr, w * 0.5, h * 0.55);
  cairo_line_to(cr, w * 0.62, h * 0.4);
  setColor(cr, Rgb::hex("2a2f38"), 0.7);
  cairo_set_line_width(cr, w * 0.03);
  cairo_stroke(cr);
}

void paintMineBackground(cairo_t* cr, int w, int h) {
  verticalGradient(cr, 0, h, Rgb::hex("3a2a1e"), Rgb::hex("140c08"));
  cairo_paint(cr);
  // Rock blocks.
  std::uint64_t seed = nameHash("mine_bg");
  auto next = [&seed] {
    // A linear congruential step that relies on unsigned arithmetic wrapping at 2^64.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 53 bits, which a double holds exactly, and divides by 2^53. The result is at
    // least 0 and always below 1.
    return static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
  };
  for (int i = 0; i < 60; ++i) {
    const double x = next() * w, y = next() * h, r = (0.04 + next() * 0.08) * w;
    // The cast drops the fraction, and since next() stays below 1 the block has 5, 6 or 7 sides.
    // Its size r lies between 0.04 w and 0.12 w, or 21.6 to 64.8 on a canvas 540 wide.
    regularPolygon(cr, x, y, r, 5 + static_cast<int>(next() * 3), next() * kPi);
    setColor(cr, Rgb::hex("5a4232").mix(Rgb::hex("2a1c12"), next()), 0.55);
    cairo_fill(cr);
  }
  // Ore veins.
  for (int i = 0; i < 14; ++i) {
    const double x = next() * w, y = next() * h;
    cairo_arc(cr, x, y, w * (0.008 + next() * 0.012), 0, 2 * kPi);
    // Every third spot, starting with the first, is teal: 5 of the 14. The other 9 are gold.
    setColor(cr, i % 3 == 0 ? Rgb::hex("5fe0c0") : Rgb::hex("ffd24a"), 0.85);
    cairo_fill(cr);
  }
  // Lantern glow from above.
  radialGradient(cr, w * 0.5, h * 0.2, w * 0.8, Rgb::hex("ffb45a"), Rgb::hex("ffb45a"), 0.35, 0);
  cairo_paint(cr);
}

}  // namespace

void addRewardSprites(SpriteCatalogue& catalogue) {
  catalogue["wheel_face"] = {512, 512, paintWheelFace};
  catalogue["wheel_dagger"] = {256, 64, paintDagger};
  catalogue["daily_box"] = {128, 128,
                            [](cairo_t* cr, int w, int h) {
                              paintBox(cr, w, h, Rgb::hex("ffcf5a"), Rgb::hex("e0761a"),
                                       Rgb::hex("6a3208"));
                            },
                            24};
  // Uses the same paintBox shape as the claimable box with other colours, so the two can be
  // swapped in place.
  catalogue["daily_box_off"] = {128, 128,
                                [](cairo_t* cr, int w, int h) {
                                  paintBox(cr, w, h, Rgb::hex("5a6480"), Rgb::hex("2a3048"),
                                           Rgb::hex("141828"));
                                },
                                24};
  catalogue["achiev_done"] = {128, 128, paintSeal};
  // paintGems takes one argument more than a painter is given, so a small lambda fixes the choice
  // for each sprite.
  catalogue["gems_few"] = {128, 128, [](cairo_t* cr, int w, int h) { paintGems(cr, w, h, false); }};
  catalogue["gems_many"] = {128, 128, [](cairo_t* cr, int w, int h) { paintGems(cr, w, h, true); }};
  catalogue["stone_piece"] = {96, 96, paintStone};
  catalogue["mine_bg"] = {540, 960, paintMineBackground};
}

}  // namespace quorlin::assets
