// The match backgrounds "game_bg_0" (crimson dusk over mountains), "game_bg_1" (amber desert
// sunset over dunes) and "game_bg_2" (green forest at dawn), and the lobby background
// "lobby_bg" (deep blue night with a starry sky). Each is a sky gradient, a glowing sun or
// moon, a few layers of hills and a vignette, painted at a quarter of the canvas resolution.
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

// One background as data: colours from the sky to the nearest hills, and the seed that fixes its
// random details.
struct Scenery {
  const char* name;
  Rgb skyTop, skyBottom, sun, far, mid, near;
  double hilliness;  // 0 dunes .. 1 sharp peaks
  int stars;
  std::uint64_t seed;
};

const Scenery sceneries[] = {
    {"game_bg_0", Rgb::hex("2a0b3d"), Rgb::hex("ec3156"), Rgb::hex("ffd1a1"), Rgb::hex("7a1f4f"),
     Rgb::hex("4a1240"), Rgb::hex("1f0a26"), 1.0, 40, 11},
    {"game_bg_1", Rgb::hex("3d1a3a"), Rgb::hex("ff8e3a"), Rgb::hex("fff0a0"), Rgb::hex("b85a3a"),
     Rgb::hex("7a3328"), Rgb::hex("3a1614"), 0.15, 12, 23},
    {"game_bg_2", Rgb::hex("0b2a3d"), Rgb::hex("53ce62"), Rgb::hex("f4ffd0"), Rgb::hex("2f7a52"),
     Rgb::hex("1a4f3a"), Rgb::hex("0a2219"), 0.55, 20, 37},
    {"lobby_bg", Rgb::hex("070b24"), Rgb::hex("2b4fa8"), Rgb::hex("e8f0ff"), Rgb::hex("243a7a"),
     Rgb::hex("152454"), Rgb::hex("0a1030"), 0.7, 90, 51},
};

// Fills everything from a hill line down to the bottom edge. The height blends a smooth wave with
// peaks by `sharp`; both lie between 0 and 1, so the line stays between baseY - amplitude and
// baseY. The far ridge of a picture 480 high thus runs between 201.6 and 268.8.
void ridge(cairo_t* cr, int w, int h, double baseY, double amplitude, double sharp, Dice& dice,
           Rgb colour) {
  const int steps = 48;
  double phase1 = dice.range(0, 6.28), phase2 = dice.range(0, 6.28);
  double f1 = dice.range(1.5, 3.0), f2 = dice.range(4.0, 7.0);
  cairo_move_to(cr, 0, h);
  for (int i = 0; i <= steps; ++i) {
    double x = w * i / double(steps), t = double(i) / steps;
    double smooth = std::sin(t * f1 * M_PI + phase1) * 0.6 + std::sin(t * f2 * M_PI + phase2) * 0.4;
    // One minus the absolute sine comes to a point wherever the sine crosses zero, which gives the
    // sharp summits.
    double peaks = 1 - std::abs(std::sin(t * f1 * 1.7 * M_PI + phase2));
    double y = baseY - amplitude * ((1 - sharp) * (smooth * 0.5 + 0.5) + sharp * peaks);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  verticalGradient(cr, baseY - amplitude, h, colour.lighter(0.08), colour.darker(0.35));
  cairo_fill(cr);
}

// One generator runs through stars, sun and ridges in turn, so changing the number of stars also
// moves the sun and reshapes the hills.
void paintScenery(cairo_t* cr, int w, int h, const Scenery& s) {
  Dice dice(s.seed);
  verticalGradient(cr, 0, h * 0.65, s.skyTop, s.skyBottom);
  cairo_paint(cr);
  for (int i = 0; i < s.stars; ++i) {
    double x = dice.range(0, w), y = dice.range(0, h * 0.45), r = dice.range(0.4, 1.6);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    // Stars fade towards the horizon. They lie above 0.45 of the height, so the factor does not
    // fall below 0.1.
    cairo_set_source_rgba(cr, 1, 1, 1, dice.range(0.3, 0.9) * (1 - y / (h * 0.5)));
    cairo_fill(cr);
  }
  const double sunX = w * dice.range(0.25, 0.75), sunY = h * 0.42, sunR = w * 0.12;
  radialGradient(cr, sunX, sunY, sunR * 4, s.sun, s.sun, 0.55, 0);
  cairo_paint(cr);
  cairo_arc(cr, sunX, sunY, sunR, 0, 2 * M_PI);
  radialGradient(cr, sunX, sunY, sunR, Rgb{1, 1, 1}, s.sun);
  cairo_fill(cr);
  // Far to near, each ridge sits lower and is less sharp, and covers the foot of the one before.
  ridge(cr, w, h, h * 0.56, h * 0.14, s.hilliness, dice, s.far);
  ridge(cr, w, h, h * 0.68, h * 0.12, s.hilliness * 0.7, dice, s.mid);
  ridge(cr, w, h, h * 0.82, h * 0.08, s.hilliness * 0.3, dice, s.near);
  // Mist between the layers.
  cairo_pattern_t* mist = cairo_pattern_create_linear(0, h * 0.5, 0, h * 0.8);
  // The band is clear at both ends so that it shows no edge, and strongest, at 0.18, in its middle
  // at 0.65 of the height.
  cairo_pattern_add_color_stop_rgba(mist, 0, s.skyBottom.r, s.skyBottom.g, s.skyBottom.b, 0);
  cairo_pattern_add_color_stop_rgba(mist, 0.5, s.skyBottom.r, s.skyBottom.g, s.skyBottom.b, 0.18);
  cairo_pattern_add_color_stop_rgba(mist, 1, s.skyBottom.r, s.skyBottom.g, s.skyBottom.b, 0);
  cairo_set_source(cr, mist);
  cairo_paint(cr);
  cairo_pattern_destroy(mist);
  // Vignette.
  cairo_pattern_t* v =
      cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.3, w / 2.0, h / 2.0, h * 0.75);
  // Clear up to 0.3 of the height from the centre, then darker. In a picture of 270 by 480 the
  // corners are about 275 pixels out, which gives roughly a third black.
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.55);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
}

}  // namespace

void addBackgroundSprites(SpriteCatalogue& catalogue) {
  // The painter runs after this loop has ended. Capturing s by reference still works because it
  // refers to an element of the static table, not to a loop copy.
  for (const Scenery& s : sceneries)
    catalogue[s.name] = {270, 480, [&s](cairo_t* cr, int w, int h) { paintScenery(cr, w, h, s); }};
}

}  // namespace quorlin::assets
