// Card art from an artwork name. The family part of the name ("wolf" of "wolf_2") seeds the
// creature (body shape, ears or horns, wings or a spiked shell, tail, eyes, mouth, beak or
// muzzle, markings) and the palette, so the three levels of a family show the same creature;
// the level adds a glow ring (level 1) and rays and a crown gem (level 2). Everything is drawn from
// a seeded generator: the same name always paints the same picture.
#include <array>
#include <cctype>
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

// The rows of the table below are filled by position, so the order of these fields must not change
// without reordering each row.
struct Palette {
  Rgb skyTop, skyBottom, light, body, accent, eye;
};

// The number of rows is the range of the palette pick in creatureFor, so adding or removing one
// can change the colours of existing families, and reordering them does.
const Palette palettes[] = {
    {Rgb::hex("1b2a6b"), Rgb::hex("5fa8ff"), Rgb::hex("d8f0ff"), Rgb::hex("4fc3f7"),
     Rgb::hex("ffd54f"), Rgb::hex("ffeb3b")},
    {Rgb::hex("3b0d2e"), Rgb::hex("ff6f61"), Rgb::hex("ffe0b2"), Rgb::hex("ff8a65"),
     Rgb::hex("7c4dff"), Rgb::hex("b2ff59")},
    {Rgb::hex("0d3b2e"), Rgb::hex("66bb6a"), Rgb::hex("f1ffd6"), Rgb::hex("9ccc65"),
     Rgb::hex("8d6e63"), Rgb::hex("ff7043")},
    {Rgb::hex("2e0d3b"), Rgb::hex("ab47bc"), Rgb::hex("f3e5f5"), Rgb::hex("ce93d8"),
     Rgb::hex("26c6da"), Rgb::hex("ffee58")},
    {Rgb::hex("3b2a0d"), Rgb::hex("ffb74d"), Rgb::hex("fff8e1"), Rgb::hex("a1887f"),
     Rgb::hex("e53935"), Rgb::hex("64ffda")},
    {Rgb::hex("0d2b3b"), Rgb::hex("26a69a"), Rgb::hex("e0f2f1"), Rgb::hex("80cbc4"),
     Rgb::hex("ff4081"), Rgb::hex("ffffff")},
    {Rgb::hex("1a1a2e"), Rgb::hex("e94560"), Rgb::hex("ffe3e3"), Rgb::hex("5c5c8a"),
     Rgb::hex("f5c518"), Rgb::hex("ff1744")},
    {Rgb::hex("062a1a"), Rgb::hex("00c853"), Rgb::hex("e8ffe8"), Rgb::hex("43a047"),
     Rgb::hex("ffca28"), Rgb::hex("ff3d00")},
    {Rgb::hex("2a1b0d"), Rgb::hex("d4a373"), Rgb::hex("fefae0"), Rgb::hex("bc6c25"),
     Rgb::hex("606c38"), Rgb::hex("00e5ff")},
    {Rgb::hex("0b132b"), Rgb::hex("3a506b"), Rgb::hex("c0fdff"), Rgb::hex("5bc0be"),
     Rgb::hex("f72585"), Rgb::hex("ffd60a")},
    {Rgb::hex("370617"), Rgb::hex("f48c06"), Rgb::hex("ffe8a0"), Rgb::hex("dc2f02"),
     Rgb::hex("ffba08"), Rgb::hex("ffffff")},
    {Rgb::hex("10002b"), Rgb::hex("7b2cbf"), Rgb::hex("e0aaff"), Rgb::hex("9d4edd"),
     Rgb::hex("4cc9f0"), Rgb::hex("f8f32b")},
    {Rgb::hex("1b263b"), Rgb::hex("778da9"), Rgb::hex("e0e1dd"), Rgb::hex("e0e1dd"),
     Rgb::hex("d62828"), Rgb::hex("003049")},
    {Rgb::hex("2d0b00"), Rgb::hex("9c6644"), Rgb::hex("ede0d4"), Rgb::hex("7f5539"),
     Rgb::hex("b7e4c7"), Rgb::hex("ffd166")},
};

// creatureFor casts a pick of six straight to this type, so the number of values must stay in step
// with that 6, and their order decides which ears a family gets.
enum class Ears { none, pointed, round, horns, antennae, crest };
enum class Snout { mouth, beak, muzzle };

// The traits of one family, drawn once by creatureFor and then only read. The level is not among
// them; it is passed to the painters separately, which keeps the creature the same at each level.
struct Creature {
  Palette palette;
  Rgb body;
  double width, height;  // body radii as shares of the picture
  // Strength and phase of the four waves that bodyPath adds to the body's outline.
  std::array<double, 4> wobble;
  std::array<double, 4> phase;
  Ears ears;
  bool wings;
  bool tail;
  int eyes;  // 1, 2 or 3
  double eyeSize;
  bool fangs;
  Snout snout;
  bool shell;  // a spiked shell on the back
  bool spots;
  bool stripes;
  int background;  // 0 glow, 1 horizon, 2 rays
  // Starts the generators for the backdrop and the markings, so their details also depend on the
  // family alone.
  std::uint64_t seed;
};

// All traits come from one generator in a fixed sequence. Adding, removing or moving a draw shifts
// the ones after it and so changes the look of existing families; a new trait disturbs least when
// drawn last.
Creature creatureFor(std::string_view family) {
  Dice d(nameHash(family));
  Creature c;
  c.palette = palettes[d.pick(std::size(palettes))];
  // Shift the body colour a little per family so that families sharing a palette differ.
  c.body = c.palette.body.mix(c.palette.accent, d.range(0, 0.35));
  c.width = d.range(0.22, 0.3);
  c.height = d.range(0.2, 0.3);
  for (int i = 0; i < 4; ++i) {
    c.wobble[i] = d.range(0, 0.08);
    c.phase[i] = d.range(0, 2 * M_PI);
  }
  c.ears = static_cast<Ears>(d.pick(6));
  c.wings = d.pick(3) == 0;
  c.tail = d.pick(2) == 0;
  int e = d.pick(10);
  // Of ten equally weighted picks, 0 gives one eye, 1 to 8 give two and 9 gives three.
  c.eyes = e < 1 ? 1 : e < 9 ? 2 : 3;
  c.eyeSize = d.range(0.045, 0.075);
  c.fangs = d.pick(3) == 0;
  int snout = d.pick(6);
  // Picks 0 to 2 give a plain mouth, 3 and 4 a muzzle, and 5 a beak.
  c.snout = snout < 3 ? Snout::mouth : snout < 5 ? Snout::muzzle : Snout::beak;
  // Wings rule out a shell, and spots rule out stripes below. The && also skips the draw in those
  // cases, so the later traits then come from earlier numbers in the sequence.
  c.shell = !c.wings && d.pick(4) == 0;
  c.spots = d.pick(3) == 0;
  c.stripes = !c.spots && d.pick(3) == 0;
  c.background = d.pick(3);
  c.seed = d.next();
  return c;
}

// Adds a closed, wavy ellipse around (cx, cy) to the path without painting it, so the caller can
// fill it or clip to it. The radius is multiplied by 1 plus four sine waves of 2 to 5 whole
// periods, which makes the end meet the start. With each wobble at most 0.08, the factor stays
// between 0.68 and 1.32.
void bodyPath(cairo_t* cr, const Creature& c, double cx, double cy, double s) {
  const int steps = 64;
  cairo_new_sub_path(cr);
  for (int i = 0; i <= steps; ++i) {
    double t = 2 * M_PI * i / steps;
    double k = 1;
    for (int j = 0; j < 4; ++j) k += c.wobble[j] * std::sin((j + 2) * t + c.phase[j]);
    // Wider at the bottom, like a sitting creature.
    double bottom = std::sin(t) > 0 ? 1 + 0.15 * std::sin(t) : 1;
    double x = cx + std::cos(t) * c.width * s * k * bottom;
    double y = cy + std::sin(t) * c.height * s * k;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// Paints the sky, then hills or rays, then a central glow and the motes over them. The level draws
// nothing from the generator, so a family has the same hills and motes at each level.
void paintBackdrop(cairo_t* cr, double w, double h, const Creature& c, int level) {
  const Palette& p = c.palette;
  verticalGradient(cr, 0, h, p.skyTop, p.skyBottom);
  cairo_paint(cr);
  Dice d(c.seed);
  if (c.background == 1) {
    // Distant hills on a horizon.
    for (int layer = 0; layer < 2; ++layer) {
      // The second layer starts lower, at 0.74 of the height instead of 0.62, and is painted over
      // the first.
      double base = h * (0.62 + 0.12 * layer);
      cairo_move_to(cr, 0, h);
      for (int i = 0; i <= 16; ++i)
        cairo_line_to(cr, w * i / 16.0,
                      base - h * 0.06 * std::sin(i * 0.7 + d.range(0, 1.2) + layer));
      cairo_line_to(cr, w, h);
      cairo_close_path(cr);
      setColor(cr, p.skyTop.mix(p.skyBottom, 0.5 - 0.3 * layer), 0.8);
      cairo_fill(cr);
    }
  } else if (c.background == 2 || level == 2) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.5);
    // Cairo transforms points as they are added, so turning by 30 degrees before each wedge
    // spreads twelve of them over a full circle in one path. Each is as long as the picture is
    // high, which reaches past the corners of a square picture from its centre.
    for (int i = 0; i < 12; ++i) {
      cairo_rotate(cr, M_PI / 6);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, -w * 0.08, -h);
      cairo_line_to(cr, w * 0.08, -h);
      cairo_close_path(cr);
    }
    // Level 2 brightens the rays of a family that has them anyway and gives them to families with
    // a plain glow.
    setColor(cr, p.light, level == 2 ? 0.22 : 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  radialGradient(cr, w / 2, h * 0.5, w * 0.5, p.light, p.skyBottom, 0.65, 0);
  cairo_paint(cr);
  // Floating motes.
  for (int i = 0; i < 14; ++i) {
    double x = d.range(0, w), y = d.range(0, h * 0.8), r = d.range(1, 3.5);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColor(cr, p.light, d.range(0.3, 0.8));
    cairo_fill(cr);
  }
}

// Adds the headgear around the line `top`. Offsets across are multiplied by side, so one set of
// numbers draws both mirrored halves. The bases reach below `top` because the body is painted
// later and hides them.
void paintEars(cairo_t* cr, const Creature& c, double cx, double top, double s, Rgb body,
               Rgb dark) {
  const double spread = c.width * s * 0.6;
  for (int side : {-1, 1}) {
    double x = cx + side * spread;
    switch (c.ears) {
      case Ears::none:
        break;
      case Ears::pointed:
        cairo_move_to(cr, x - side * s * 0.09, top + s * 0.06);
        cairo_line_to(cr, x + side * s * 0.04, top - s * 0.16);
        cairo_line_to(cr, x + side * s * 0.09, top + s * 0.07);
        cairo_close_path(cr);
        setColor(cr, body);
        fillWithOutline(cr, dark, s * 0.012);
        cairo_move_to(cr, x - side * s * 0.04, top + s * 0.05);
        cairo_line_to(cr, x + side * s * 0.03, top - s * 0.09);
        cairo_line_to(cr, x + side * s * 0.05, top + s * 0.05);
        cairo_close_path(cr);
        setColor(cr, c.palette.accent, 0.8);
        cairo_fill(cr);
        break;
      case Ears::round:
        cairo_arc(cr, x, top + s * 0.01, s * 0.07, 0, 2 * M_PI);
        setColor(cr, body);
        fillWithOutline(cr, dark, s * 0.012);
        cairo_arc(cr, x, top + s * 0.01, s * 0.035, 0, 2 * M_PI);
        setColor(cr, c.palette.accent, 0.8);
        cairo_fill(cr);
        break;
      case Ears::horns:
        cairo_move_to(cr, x - side * s * 0.04, top + s * 0.06);
        cairo_curve_to(cr, x + side * s * 0.02, top - s * 0.08, x + side * s * 0.12, top - s * 0.12,
                       x + side * s * 0.16, top - s * 0.18);
        cairo_curve_to(cr, x + side * s * 0.1, top - s * 0.04, x + side * s * 0.08, top + s * 0.02,
                       x + side * s * 0.05, top + s * 0.07);
        cairo_close_path(cr);
        verticalGradient(cr, top - s * 0.18, top + s * 0.07, Rgb::hex("fff8e1"),
                         Rgb::hex("a1887f"));
        fillWithOutline(cr, dark, s * 0.012);
        break;
      case Ears::antennae:
        cairo_move_to(cr, x, top + s * 0.05);
        cairo_curve_to(cr, x, top - s * 0.06, x + side * s * 0.06, top - s * 0.12,
                       x + side * s * 0.1, top - s * 0.15);
        setColor(cr, dark);
        cairo_set_line_width(cr, s * 0.014);
        cairo_stroke(cr);
        cairo_arc(cr, x + side * s * 0.1, top - s * 0.15, s * 0.03, 0, 2 * M_PI);
        setColor(cr, c.palette.eye);
        fillWithOutline(cr, dark, s * 0.01);
        break;
      case Ears::crest:
        // The crest sits on the middle line instead of at x, so it is drawn in just one of the two
        // passes. Its middle spike rises 0.1 of s above `top` and the outer two 0.08.
        if (side > 0) {
          for (int i = -1; i <= 1; ++i) {
            double bx = cx + i * s * 0.06;
            cairo_move_to(cr, bx - s * 0.035, top + s * 0.05);
            cairo_line_to(cr, bx + i * s * 0.02, top - s * (0.1 - 0.02 * std::abs(i)));
            cairo_line_to(cr, bx + s * 0.035, top + s * 0.05);
            cairo_close_path(cr);
            setColor(cr, c.palette.accent);
            fillWithOutline(cr, dark, s * 0.01);
          }
        }
        break;
    }
  }
}

// Paints from back to front: shadow, wings, shell, tail, ears, feet, body, markings, eyes, snout
// and gem. Later parts cover the joints of earlier ones, so moving a block changes what is hidden.
void paintCreature(cairo_t* cr, double w, double h, const Creature& c, int level) {
  // Sizes are shares of the shorter side, so the creature scales with the picture. At 256 pixels
  // an outline of 0.012 is about 3 pixels wide.
  const double s = std::min(w, h);
  const double cx = w / 2, cy = h * 0.56;
  const Rgb body = c.body, dark = c.body.darker(0.7), light = c.body.lighter(0.5);
  // Ground shadow.
  cairo_save(cr);
  cairo_translate(cr, cx, cy + c.height * s * 1.15);
  // A unit circle under a stretched transform gives an ellipse. The path survives cairo_restore,
  // so the shape stays stretched while the fill, or the outline where the same trick is used
  // below, works in normal coordinates. With width 0.25 at 256 pixels the shadow is 76.8 pixels to
  // each side and 10.24 up and down.
  cairo_scale(cr, c.width * s * 1.2, s * 0.04);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  if (c.wings) {
    for (int side : {-1, 1}) {
      double x = cx + side * c.width * s * 0.7;
      cairo_move_to(cr, x, cy - s * 0.05);
      cairo_curve_to(cr, x + side * s * 0.2, cy - s * 0.3, x + side * s * 0.35, cy - s * 0.2,
                     x + side * s * 0.36, cy - s * 0.05);
      cairo_curve_to(cr, x + side * s * 0.28, cy - s * 0.06, x + side * s * 0.3, cy + s * 0.04,
                     x + side * s * 0.22, cy + s * 0.02);
      cairo_curve_to(cr, x + side * s * 0.16, cy + s * 0.0, x + side * s * 0.12, cy + s * 0.08, x,
                     cy + s * 0.06);
      cairo_close_path(cr);
      verticalGradient(cr, cy - s * 0.3, cy + s * 0.1, c.palette.accent.lighter(0.4),
                       c.palette.accent.darker(0.3), 0.95);
      fillWithOutline(cr, dark, s * 0.012);
    }
  }
  if (c.shell) {
    // A domed shell rising behind the back, with spikes along its ridge.
    const double rx = c.width * s * 1.15, ry = c.height * s * 1.05;
    for (int i = -3; i <= 3; ++i) {
      // Since y grows downwards, minus a quarter turn points straight up. The seven spikes lie
      // 0.38 radians apart, so the outermost lean about 65 degrees to each side.
      double a = -M_PI / 2 + i * 0.38;
      double bx = cx + std::cos(a) * rx, by = cy - s * 0.02 + std::sin(a) * ry;
      double tx = cx + std::cos(a) * rx * 1.22, ty = cy - s * 0.02 + std::sin(a) * ry * 1.22;
      // A step along the ridge, at right angles to the radius of a circle; it sets half the width
      // of a spike's base.
      double nx = -std::sin(a) * s * 0.035, ny = std::cos(a) * s * 0.035;
      cairo_move_to(cr, bx - nx, by - ny);
      cairo_line_to(cr, tx, ty);
      cairo_line_to(cr, bx + nx, by + ny);
      cairo_close_path(cr);
      setColor(cr, Rgb::hex("fff8e1"));
      fillWithOutline(cr, dark, s * 0.01);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy - s * 0.02);
    cairo_scale(cr, rx, ry);
    // From M_PI to 2 * M_PI is the upper half of the circle on a downward y axis, and closing the
    // path gives the dome its flat base.
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
    radialGradient(cr, cx - rx * 0.3, cy - ry * 0.6, rx * 1.6, c.palette.accent.lighter(0.4),
                   c.palette.accent.darker(0.4));
    fillWithOutline(cr, dark, s * 0.014);
  }
  if (c.tail) {
    cairo_move_to(cr, cx + c.width * s * 0.8, cy + c.height * s * 0.6);
    cairo_curve_to(cr, cx + s * 0.4, cy + s * 0.2, cx + s * 0.45, cy - s * 0.05, cx + s * 0.38,
                   cy - s * 0.1);
    setColor(cr, dark);
    cairo_set_line_width(cr, s * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The path is kept for a second, narrower stroke. Dark at 0.05 under body colour at 0.03
    // leaves a rim of 0.01 on each side, about 2.6 pixels at 256.
    cairo_stroke_preserve(cr);
    setColor(cr, body);
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    starPath(cr, cx + s * 0.38, cy - s * 0.1, s * 0.04, 0.5, 3);
    setColor(cr, c.palette.accent);
    cairo_fill(cr);
  }
  // Slightly below the top of the unwobbled body, so that ears and gem attach to the head instead
  // of floating above it.
  const double top = cy - c.height * s * 0.9;
  paintEars(cr, c, cx, top, s, body, dark);
  // Feet.
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * c.width * s * 0.5, cy + c.height * s * 1.02);
    cairo_scale(cr, s * 0.07, s * 0.04);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, body.darker(0.2));
    fillWithOutline(cr, dark, s * 0.012);
  }
  bodyPath(cr, c, cx, cy, s);
  radialGradient(cr, cx - c.width * s * 0.35, cy - c.height * s * 0.45, c.width * s * 2.2, light,
                 body.darker(0.35));
  fillWithOutline(cr, dark, s * 0.016);
  // Markings, clipped to the body.
  cairo_save(cr);
  // The outline is added again as a clip. It stays in force for the markings and the belly until
  // the matching restore; without that restore it would also cut the eyes and snout.
  bodyPath(cr, c, cx, cy, s);
  cairo_clip(cr);
  // The changed seed gives the markings numbers of their own instead of repeating those that
  // placed the hills and motes.
  Dice d(c.seed ^ 0x5eed);
  if (c.spots) {
    for (int i = 0; i < 7; ++i) {
      // Spots may start anywhere across the body's width, from a little above its middle
      // downwards; the clip cuts off what falls outside the outline.
      cairo_arc(cr, cx + d.range(-1, 1) * c.width * s, cy + d.range(-0.2, 1) * c.height * s,
                s * d.range(0.015, 0.035), 0, 2 * M_PI);
      setColor(cr, body.darker(0.35), 0.6);
      cairo_fill(cr);
    }
  } else if (c.stripes) {
    for (int i = -2; i <= 2; ++i) {
      cairo_move_to(cr, cx + i * s * 0.09 - s * 0.02, cy - c.height * s);
      cairo_line_to(cr, cx + i * s * 0.09 + s * 0.02, cy - c.height * s * 0.55);
      setColor(cr, body.darker(0.4), 0.55);
      cairo_set_line_width(cr, s * 0.025);
      cairo_stroke(cr);
    }
  }
  // Belly.
  cairo_save(cr);
  cairo_translate(cr, cx, cy + c.height * s * 0.45);
  cairo_scale(cr, c.width * s * 0.6, c.height * s * 0.5);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  setColor(cr, c.palette.light, 0.55);
  cairo_fill(cr);
  cairo_restore(cr);
  // Eyes.
  const double ey = cy - c.height * s * 0.25, er = c.eyeSize * s;
  std::vector<double> xs;
  if (c.eyes == 1)
    xs = {cx};
  else if (c.eyes == 2)
    xs = {cx - c.width * s * 0.38, cx + c.width * s * 0.38};
  else
    xs = {cx - c.width * s * 0.45, cx, cx + c.width * s * 0.45};
  for (double x : xs) {
    // A single eye is half as large again: an eye size of 0.06 at 256 pixels gives a radius of
    // 15.36, raised to 23.04.
    double r = c.eyes == 1 ? er * 1.5 : er;
    cairo_arc(cr, x, ey, r, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 1, 1});
    fillWithOutline(cr, dark, s * 0.01);
    // The iris is shifted right and down by less than the room left around it, so it stays within
    // the white. The pupil shares its centre, and the highlight goes opposite and last.
    cairo_arc(cr, x + r * 0.15, ey + r * 0.1, r * 0.6, 0, 2 * M_PI);
    setColor(cr, c.palette.eye.darker(0.2));
    cairo_fill(cr);
    cairo_arc(cr, x + r * 0.15, ey + r * 0.1, r * 0.3, 0, 2 * M_PI);
    setColor(cr, Rgb::hex("111111"));
    cairo_fill(cr);
    cairo_arc(cr, x - r * 0.2, ey - r * 0.3, r * 0.22, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill(cr);
  }
  // Mouth, beak or muzzle.
  const double my = cy + c.height * s * 0.12;
  // A beak replaces the mouth altogether, so fangs drawn for such a family do not show. A muzzle
  // only adds a pad and nose under the usual mouth.
  if (c.snout == Snout::beak) {
    cairo_move_to(cr, cx - s * 0.05, my - s * 0.03);
    cairo_line_to(cr, cx + s * 0.05, my - s * 0.03);
    cairo_line_to(cr, cx, my + s * 0.06);
    cairo_close_path(cr);
    verticalGradient(cr, my - s * 0.03, my + s * 0.06, Rgb::hex("ffd54f"), Rgb::hex("f57c00"));
    fillWithOutline(cr, dark, s * 0.01);
  } else {
    if (c.snout == Snout::muzzle) {
      cairo_save(cr);
      cairo_translate(cr, cx, my - s * 0.01);
      cairo_scale(cr, s * 0.085, s * 0.055);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      setColor(cr, c.palette.light.mix(body, 0.3));
      fillWithOutline(cr, dark, s * 0.01);
      cairo_arc(cr, cx, my - s * 0.035, s * 0.018, 0, 2 * M_PI);
      setColor(cr, dark);
      cairo_fill(cr);
    }
    // The angles from 27 to 153 degrees run through the bottom of the circle, which makes the line
    // a smile.
    cairo_arc(cr, cx, my - s * 0.03, s * 0.06, M_PI * 0.15, M_PI * 0.85);
    setColor(cr, dark);
    cairo_set_line_width(cr, s * 0.014);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    if (c.fangs) {
      for (int side : {-1, 1}) {
        double x = cx + side * s * 0.03;
        cairo_move_to(cr, x - s * 0.012, my + s * 0.02);
        cairo_line_to(cr, x, my + s * 0.05);
        cairo_line_to(cr, x + s * 0.012, my + s * 0.02);
        cairo_close_path(cr);
        setColor(cr, Rgb{1, 1, 1});
        cairo_fill(cr);
      }
    }
  }
  if (level >= 2) {
    // A crown gem on the forehead.
    regularPolygon(cr, cx, top + s * 0.06, s * 0.04, 4, 0);
    radialGradient(cr, cx - s * 0.01, top + s * 0.05, s * 0.05, c.palette.eye.lighter(0.7),
                   c.palette.accent);
    fillWithOutline(cr, dark, s * 0.01);
  }
}

}  // namespace

// Strips the final number and the separators before it: "ember_fox_1" becomes "ember_fox". A name
// without a final number comes back whole, even with a separator at its end, and so does one with
// nothing left, such as "42". The result points into the caller's characters and must not outlive
// them.
std::string_view artworkFamily(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  if (end == name.size()) return name;
  while (end > 0 && (name[end - 1] == '_' || name[end - 1] == '-' || name[end - 1] == ' ')) --end;
  return end == 0 ? name : name.substr(0, end);
}

// Reads the final number: "wolf_2" gives 2. A name with no final digits, with digits only, or with
// more than three of them gives 0; the limit of three also keeps the sum far from overflowing.
int artworkLevel(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  if (start == name.size() || start == 0 || name.size() - start > 3) return 0;
  int level = 0;
  for (char ch : name.substr(start)) level = level * 10 + (ch - '0');
  return level;
}

void paintCardArt(cairo_t* cr, int width, int height, std::string_view artworkName) {
  const Creature creature = creatureFor(artworkFamily(artworkName));
  // Higher numbers are painted as level 2, so "wolf_7" looks like "wolf_2".
  const int level = std::min(artworkLevel(artworkName), 2);
  paintBackdrop(cr, width, height, creature, level);
  // The ring goes between backdrop and creature, so the body covers part of it. Level 2 keeps it
  // and adds its own extras.
  if (level >= 1) {
    cairo_arc(cr, width / 2.0, height * 0.54, std::min(width, height) * 0.4, 0, 2 * M_PI);
    setColor(cr, creature.palette.light, 0.5);
    cairo_set_line_width(cr, std::min(width, height) * 0.02);
    cairo_stroke(cr);
  }
  paintCreature(cr, width, height, creature, level);
}

}  // namespace quorlin::assets
