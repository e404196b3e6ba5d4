// The campaign page's pictures: one landscape per world "world_1".."world_10" (its theme's
// colours and landmark: farms, fens, cinder hills, the Mossenwild, stone holds, the Gloomfen,
// wind towers, the veterans' banners, the legends' crown, the far marches), the stage marks
// "stage_complete" (a green disc with a tick) and "stage_incomplete" (an empty ring), "key" (a
// golden key) and "prize_star" (the level star of a prize card). The lock and the tick are the
// engine's own "lock" and "check".
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

// Colours are kept as hex text without a leading mark and parsed by Rgb::hex at paint time. The
// far and near colours belong to the hills behind and in front of the landmark; what the accent
// colours depends on the landmark.
struct WorldLook {
  const char* skyTop;
  const char* skyBottom;
  const char* far;
  const char* near;
  const char* accent;
  // Selects the case in landmark(). The value 9 has no case of its own and falls to the default,
  // as would any number outside 0 to 8.
  int landmark;  // 0 barn, 1 reeds, 2 volcano, 3 trees, 4 keep, 5 dead tree, 6 tower, 7 banner,
                 // 8 crown, 9 mountains
};

// The position decides the world: entry i becomes "world_" followed by i + 1, so the fens at index
// 1 are "world_2". Reordering the rows swaps the pictures. The loop in addCampaignSprites counts
// to 10 by itself, and a missing row would leave null colour pointers.
const WorldLook kWorlds[10] = {
    {"8fd3ff", "fff3c4", "9bc46a", "6f9e3c", "c0392b", 0},
    {"6fa8c9", "cfe9e4", "4f8f8a", "2f6f6a", "e8f6ff", 1},
    {"4a1c1c", "ff9a4a", "6b2e1e", "3a1a14", "ffcf3a", 2},
    {"9fe0b0", "f4ffd9", "4c9a4e", "2e6b34", "ffe46b", 3},
    {"9aa7b8", "e4e8ee", "7d8794", "535b66", "cfd6de", 4},
    {"2c2540", "7b6b8f", "3e3552", "231d30", "9bff8a", 5},
    {"7cc4ff", "e8f7ff", "b7c9d6", "8aa1b3", "ffffff", 6},
    {"3b4a7a", "c7a46b", "6b5a3e", "4a3d2a", "d43c3c", 7},
    {"2a1b4d", "b48cff", "4c3a7a", "2e2250", "ffd21f", 8},
    {"12324a", "7ad0c8", "3b5f73", "1e3a4a", "f0f0ff", 9},
};

// Fills everything below a sine crest. The sine is scaled to 0..1, so the crest moves between base
// - height and base. With base 0.62 h and height 0.12 h on a picture 432 high, it lies between
// about 216 and 268. The waves value counts periods across the width; the phase is in radians.
void hills(cairo_t* cr, int w, int h, double base, double height, double waves, double phase,
           Rgb colour) {
  cairo_move_to(cr, 0, h);
  // Samples every 4 pixels. The crest meets the right edge exactly when the width is a multiple of
  // four, as 512 is.
  for (int x = 0; x <= w; x += 4) {
    double t = double(x) / w;
    cairo_line_to(cr, x, base - height * (0.5 + 0.5 * std::sin(t * waves * 2 * M_PI + phase)));
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  setColor(cr, colour);
  cairo_fill(cr);
}

// Most offsets here are plain pixels chosen against a 512 by 432 picture, so another sprite size
// would need them rescaled. The ground line is at about y = 311, on the far hills and just above
// the highest crest of the near hills at about 320, so the landmarks' feet stay visible.
void landmark(cairo_t* cr, int w, int h, const WorldLook& look) {
  const Rgb accent = Rgb::hex(look.accent), dark = Rgb::hex(look.near).darker(0.4);
  const double cx = w * 0.68, ground = h * 0.72;
  switch (look.landmark) {
    case 0:  // a red barn
      cairo_rectangle(cr, cx - 60, ground - 90, 120, 90);
      setColor(cr, accent);
      cairo_fill(cr);
      // The roof overhangs the wall by 12 on either side and starts 2 below the wall's top, so no
      // gap shows between them.
      cairo_move_to(cr, cx - 72, ground - 88);
      cairo_line_to(cr, cx, ground - 150);
      cairo_line_to(cr, cx + 72, ground - 88);
      cairo_close_path(cr);
      setColor(cr, accent.darker(0.35));
      cairo_fill(cr);
      cairo_rectangle(cr, cx - 20, ground - 50, 40, 50);
      setColor(cr, Rgb::hex("fff3c4"));
      cairo_fill(cr);
      break;
    case 1:  // reeds over still water
      cairo_rectangle(cr, 0, ground, w, h - ground);
      setColor(cr, accent, 0.35);
      cairo_fill(cr);
      // Nine reeds from 0.12 w to 0.84 w, with heights of 120, 140 and 160 in turn from i % 3.
      for (int i = 0; i < 9; ++i) {
        double x = w * 0.12 + i * w * 0.09;
        cairo_move_to(cr, x, ground + 10);
        cairo_curve_to(cr, x - 8, ground - 50, x + 10, ground - 90, x + 4,
                       ground - 120 - (i % 3) * 20);
        cairo_set_line_width(cr, 5);
        setColor(cr, dark);
        cairo_stroke(cr);
      }
      break;
    case 2:  // a smoking volcano
      cairo_move_to(cr, cx - 170, ground);
      cairo_line_to(cr, cx - 40, ground - 190);
      cairo_line_to(cr, cx + 40, ground - 190);
      cairo_line_to(cr, cx + 170, ground);
      cairo_close_path(cr);
      setColor(cr, dark);
      cairo_fill(cr);
      // The glow has one colour whose alpha falls from 0.9 to 0 at radius 70, the radius of the
      // disc filled with it, so the disc has no hard rim. Its centre is 10 above the crater, and
      // the lower part lights the cone already painted.
      radialGradient(cr, cx, ground - 200, 70, accent, accent, 0.9, 0);
      cairo_arc(cr, cx, ground - 200, 70, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    case 3:  // round trees with fruit
      for (int i = 0; i < 4; ++i) {
        // Crown radii alternate between 46 and 60. The crown's centre sits 0.6 r above the trunk's
        // top, so the crown hides the top 0.4 r of the trunk, about 18 pixels for the smaller one.
        double x = w * 0.18 + i * w * 0.2, r = 46 + (i % 2) * 14;
        cairo_rectangle(cr, x - 8, ground - 60, 16, 60);
        setColor(cr, Rgb::hex("6b4a2a"));
        cairo_fill(cr);
        cairo_arc(cr, x, ground - 60 - r * 0.6, r, 0, 2 * M_PI);
        setColor(cr, Rgb::hex(look.near).lighter(0.15));
        cairo_fill(cr);
        cairo_arc(cr, x + r * 0.3, ground - 60 - r * 0.5, 8, 0, 2 * M_PI);
        setColor(cr, accent);
        cairo_fill(cr);
      }
      break;
    case 4:  // a stone keep
      cairo_rectangle(cr, cx - 80, ground - 170, 160, 170);
      setColor(cr, accent.darker(0.25));
      cairo_fill(cr);
      // The battlements collect in one path and take the wall's colour, because the source stays
      // set after a fill.
      for (int i = 0; i < 4; ++i) cairo_rectangle(cr, cx - 80 + i * 45, ground - 195, 30, 25);
      cairo_fill(cr);
      cairo_rectangle(cr, cx - 22, ground - 60, 44, 60);
      setColor(cr, dark);
      cairo_fill(cr);
      break;
    case 5:  // a bare tree and will-o'-wisps
      cairo_move_to(cr, cx, ground);
      cairo_line_to(cr, cx, ground - 140);
      cairo_line_to(cr, cx - 50, ground - 200);
      // The second branch starts as a separate subpath on the trunk, so one stroke draws the whole
      // tree.
      cairo_move_to(cr, cx, ground - 110);
      cairo_line_to(cr, cx + 60, ground - 170);
      cairo_set_line_width(cr, 12);
      setColor(cr, Rgb::hex("14101c"));
      cairo_stroke(cr);
      // A gradient is placed in picture coordinates, so each wisp needs its own around its centre.
      // The heights alternate between 40 and 90 above the ground.
      for (int i = 0; i < 5; ++i) {
        double x = w * 0.15 + i * w * 0.11, y = ground - 40 - (i % 2) * 50;
        radialGradient(cr, x, y, 18, accent, accent, 1, 0);
        cairo_arc(cr, x, y, 18, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      break;
    case 6:  // a slim tower with a vane
      cairo_rectangle(cr, cx - 30, ground - 230, 60, 230);
      setColor(cr, accent.darker(0.15));
      cairo_fill(cr);
      cairo_move_to(cr, cx - 45, ground - 228);
      cairo_line_to(cr, cx, ground - 290);
      cairo_line_to(cr, cx + 45, ground - 228);
      cairo_close_path(cr);
      setColor(cr, Rgb::hex("3b6fa0"));
      cairo_fill(cr);
      // Three copies of one wind line, 30 apart, in the left half of the sky and clear of the
      // tower.
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, w * 0.1, h * 0.25 + i * 30);
        cairo_curve_to(cr, w * 0.25, h * 0.2 + i * 30, w * 0.35, h * 0.3 + i * 30, w * 0.5,
                       h * 0.25 + i * 30);
        cairo_set_line_width(cr, 4);
        setColor(cr, accent, 0.8);
        cairo_stroke(cr);
      }
      break;
    case 7:  // a war banner on a pole
      cairo_rectangle(cr, cx - 6, ground - 240, 12, 240);
      setColor(cr, Rgb::hex("3a2a1a"));
      cairo_fill(cr);
      // The cloth starts at the pole's right edge, cx + 6. The point at cx + 100 between two at cx
      // + 130 cuts the swallowtail.
      cairo_move_to(cr, cx + 6, ground - 235);
      cairo_line_to(cr, cx + 130, ground - 215);
      cairo_line_to(cr, cx + 100, ground - 180);
      cairo_line_to(cr, cx + 130, ground - 145);
      cairo_line_to(cr, cx + 6, ground - 150);
      cairo_close_path(cr);
      setColor(cr, accent);
      cairo_fill(cr);
      break;
    // The height comes from the picture and not from the ground line, which makes the crown float:
    // its base is at about y = 221, some 90 above the ground. The braces are required because cy
    // is initialised here and a jump to the default label may not pass over it.
    case 8: {  // a floating crown with a glow
      const double cy = h * 0.42;
      radialGradient(cr, cx, cy, 140, accent, accent, 0.45, 0);
      cairo_arc(cr, cx, cy, 140, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_move_to(cr, cx - 80, cy + 40);
      cairo_line_to(cr, cx - 90, cy - 40);
      cairo_line_to(cr, cx - 45, cy);
      cairo_line_to(cr, cx, cy - 60);
      cairo_line_to(cr, cx + 45, cy);
      cairo_line_to(cr, cx + 90, cy - 40);
      cairo_line_to(cr, cx + 80, cy + 40);
      cairo_close_path(cr);
      setColor(cr, accent);
      fillWithOutline(cr, accent.darker(0.5), 4);
      break;
    }
    default:  // snowy peaks under the aurora
      // Three overlapping peaks, the middle one 50 lower, each lighter than the one before and
      // painted over it.
      for (int i = 0; i < 3; ++i) {
        double x = w * (0.25 + i * 0.28), top = ground - 200 + (i % 2) * 50;
        cairo_move_to(cr, x - 150, ground);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + 150, ground);
        cairo_close_path(cr);
        setColor(cr, dark.lighter(0.1 * i));
        cairo_fill(cr);
        // The snow cap has to fit inside the slope. At 55 below the top, a peak 200 high is 150 *
        // 55 / 200 = 41.25 wide on either side, just more than the cap's 40.
        cairo_move_to(cr, x - 40, top + 55);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + 40, top + 55);
        cairo_close_path(cr);
        setColor(cr, accent);
        cairo_fill(cr);
      }
      cairo_move_to(cr, 0, h * 0.22);
      cairo_curve_to(cr, w * 0.3, h * 0.1, w * 0.6, h * 0.35, w, h * 0.18);
      cairo_set_line_width(cr, 26);
      setColor(cr, Rgb::hex("7affc8"), 0.35);
      cairo_stroke(cr);
      break;
  }
}

// The order gives the depth: sky, far hills, landmark, near hills, frame. The clip that rounds the
// corners is not lifted here and stays on the context afterwards.
void paintWorld(cairo_t* cr, int w, int h, const WorldLook& look) {
  roundedRect(cr, 0, 0, w, h, 36);
  cairo_clip(cr);
  verticalGradient(cr, 0, h, Rgb::hex(look.skyTop), Rgb::hex(look.skyBottom));
  cairo_paint(cr);
  hills(cr, w, h, h * 0.62, h * 0.12, 1.5, 0.6, Rgb::hex(look.far));
  landmark(cr, w, h, look);
  // Another wave count and phase than the far hills, so the two crests do not run in parallel.
  hills(cr, w, h, h * 0.82, h * 0.08, 2.2, 2.0, Rgb::hex(look.near));
  // An inset of 3 puts the outer edge of the 6 wide frame exactly on the picture's edge, so the
  // clip does not shave half of it off.
  roundedRect(cr, 3, 3, w - 6, h - 6, 34);
  cairo_set_line_width(cr, 6);
  setColor(cr, Rgb::hex("ffd678"), 0.9);
  cairo_stroke(cr);
}

// Leaves an open path and a pen set up with round ends; nothing shows until the caller sets a
// colour and strokes.
void tick(cairo_t* cr, int w, int h, double width) {
  cairo_move_to(cr, w * 0.26, h * 0.52);
  cairo_line_to(cr, w * 0.44, h * 0.70);
  cairo_line_to(cr, w * 0.76, h * 0.32);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

}  // namespace

void addCampaignSprites(SpriteCatalogue& catalogue) {
  for (int i = 0; i < 10; ++i) {
    // Copied because the painter runs after this iteration has ended. The copy is cheap: the
    // pointers lead to string literals, which live as long as the program.
    const WorldLook look = kWorlds[i];
    catalogue["world_" + std::to_string(i + 1)] = {
        512, 432, [look](cairo_t* cr, int w, int h) { paintWorld(cr, w, h, look); }};
  }
  catalogue["stage_complete"] = {96, 96, [](cairo_t* cr, int w, int h) {
                                   cairo_arc(cr, w / 2.0, h / 2.0, w * 0.44, 0, 2 * M_PI);
                                   radialGradient(cr, w * 0.45, h * 0.4, w * 0.5,
                                                  Rgb::hex("7be38a"), Rgb::hex("2e9e4a"));
                                   fillWithOutline(cr, Rgb::hex("1d5e2c"), 4);
                                   tick(cr, w, h, w * 0.11);
                                   setColor(cr, Rgb::hex("ffffff"));
                                   cairo_stroke(cr);
                                 }};
  catalogue["stage_incomplete"] = {96, 96, [](cairo_t* cr, int w, int h) {
                                     // The ring's outer edge is 0.42 w + 0.03 w, or 43.2 pixels at
                                     // 96. The finished mark's disc is 42.24 in radius before its
                                     // outline, so the two marks look about the same size.
                                     cairo_arc(cr, w / 2.0, h / 2.0, w * 0.42, 0, 2 * M_PI);
                                     setColor(cr, Rgb::hex("1c1f33"), 0.6);
                                     cairo_fill_preserve(cr);
                                     cairo_set_line_width(cr, w * 0.06);
                                     setColor(cr, Rgb::hex("8c90a8"));
                                     cairo_stroke(cr);
                                   }};
  catalogue["key"] = {112, 96, [](cairo_t* cr, int w, int h) {
                        cairo_new_sub_path(cr);
                        cairo_arc(cr, w * 0.28, h * 0.5, h * 0.26, 0, 2 * M_PI);
                        // Starts the hole as its own subpath; otherwise cairo would join it to the
                        // bow's outline with a straight line.
                        cairo_new_sub_path(cr);
                        // The hole is traced against the direction of the bow. Under the default
                        // winding rule the two cancel, which leaves the middle open; an ordinary
                        // arc here would fill it.
                        cairo_arc_negative(cr, w * 0.28, h * 0.5, h * 0.11, 2 * M_PI, 0);
                        // Shaft and teeth overlap their neighbours a little so that the key is one
                        // piece: the shaft begins about 2.5 pixels inside the bow, and the teeth
                        // start at 0.56 h while the shaft ends at 0.57 h.
                        cairo_rectangle(cr, w * 0.48, h * 0.44, w * 0.44, h * 0.13);
                        cairo_rectangle(cr, w * 0.74, h * 0.56, w * 0.07, h * 0.16);
                        cairo_rectangle(cr, w * 0.85, h * 0.56, w * 0.07, h * 0.2);
                        verticalGradient(cr, h * 0.2, h * 0.8, Rgb::hex("ffe27a"),
                                         Rgb::hex("d09414"));
                        fillWithOutline(cr, Rgb::hex("6b4508"), 4);
                      }};
  // Uses the same two hex colours as the star and plate of "star_yellow". They are written out
  // separately, so a change there does not reach this star.
  catalogue["prize_star"] = {64, 64, [](cairo_t* cr, int w, int h) {
                               starPath(cr, w / 2.0, h / 2.0, w * 0.46, 0.45, 5);
                               setColor(cr, Rgb::hex("ffd21f"));
                               fillWithOutline(cr, Rgb::hex("7a4a12"), 3);
                             }};
}

}  // namespace quorlin::assets
