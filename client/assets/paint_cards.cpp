// Card face pieces: the frames "border_comm", "border_rare", "border_epic" and their "_gold"
// forms (a metal frame with a transparent window for the art), the star of each rarity
// "border_stars_<rarity>_1_sep", the side-value background "side_value_bg" (light grey, meant
// to be tinted by the image colour) and the card back "card_back".
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

struct Metal {
  Rgb light, base, dark;
};

// The key becomes part of the sprite names and is also compared as text in paintBorder and
// paintStar, so renaming one affects both.
struct Rarity {
  const char* key;
  Metal metal;
  Rgb gem;
};

const Rarity rarities[] = {
    {"comm", {Rgb::hex("e3e9f0"), Rgb::hex("8d9bab"), Rgb::hex("3a4552")}, Rgb::hex("9fb3c8")},
    // Emerald, not blue: blue and red on a board card belong to the owners alone.
    {"rare", {Rgb::hex("b4f5cf"), Rgb::hex("1f9e5a"), Rgb::hex("0b4027")}, Rgb::hex("2fd27a")},
    {"epic", {Rgb::hex("ecc4ff"), Rgb::hex("9a3fe0"), Rgb::hex("3c0f63")}, Rgb::hex("d14cff")},
};
// Takes the place of a rarity's own metal on the "_gold" frames and also colours the card back.
const Metal goldMetal{Rgb::hex("fff4b8"), Rgb::hex("e9b422"), Rgb::hex("7a4a00")};

// Sets a diagonal gradient as the source and paints nothing itself. It falls from light to base,
// brightens again at 0.55 for a second gleam, then ends dark. At size 320 that gleam lies along x
// + y = 352.
void metalFill(cairo_t* cr, double size, const Metal& m) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, size, size);
  cairo_pattern_add_color_stop_rgb(p, 0.0, m.light.r, m.light.g, m.light.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, m.base.r, m.base.g, m.base.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, m.light.mix(m.base, 0.4).r, m.light.mix(m.base, 0.4).g,
                                   m.light.mix(m.base, 0.4).b);
  cairo_pattern_add_color_stop_rgb(p, 1.0, m.dark.r, m.dark.g, m.dark.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// A four-sided stone lit from the upper left: the gradient's centre and the small white facet are
// both shifted that way. All measures scale with r.
void gem(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
  regularPolygon(cr, cx, cy, r, 4, 0);
  radialGradient(cr, cx - r * 0.3, cy - r * 0.3, r * 1.4, colour.lighter(0.7), colour.darker(0.3));
  fillWithOutline(cr, colour.darker(0.7), r * 0.25);
  regularPolygon(cr, cx - r * 0.2, cy - r * 0.2, r * 0.35, 4, 0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_fill(cr);
}

// Gold swaps the metal but keeps the rarity's gem colour, so a gold frame still tells its rarity.
// The layers build up from the shadow to the sparkles, and later ones rely on covering earlier
// ones. At 320 the frame measure is 20.8 and the radius 28.8.
void paintBorder(cairo_t* cr, int w, int h, const Rarity& rarity, bool gold) {
  const double s = w;
  const Metal& m = gold ? goldMetal : rarity.metal;
  const double frame = s * 0.065, radius = s * 0.09;
  // Drop shadow under the frame.
  roundedRect(cr, 3, 5, s - 6, h - 6, radius);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  // Frame ring: outer rounded rect less the window.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The ring ends at 316 across and 314 down, leaving room at the right and bottom for the shadow.
  // The smaller terms in the window's size make up for this: at 320 the band is 18.8 thick on all
  // four sides. Change both rectangles together, here and in the gold clip below.
  roundedRect(cr, 2, 2, s - 6, h - 8, radius);
  roundedRect(cr, frame, frame, s - 2 * frame - 2, h - 2 * frame - 4, radius * 0.55);
  metalFill(cr, s, m);
  // Keeping the path lets one stroke line both the outer edge and the window.
  cairo_fill_preserve(cr);
  setColor(cr, m.dark.darker(0.4));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Inner bevel: a light line on the outer edge, a dark one around the window.
  roundedRect(cr, 6, 6, s - 14, h - 16, radius * 0.85);
  setColor(cr, m.light, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Lies 2 pixels outside the window on all four sides, so the dark line falls on the metal and
  // not on the art.
  roundedRect(cr, frame - 2, frame - 2, s - 2 * frame + 2, h - 2 * frame, radius * 0.6);
  setColor(cr, m.dark, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Engraved rails along each side.
  setColor(cr, m.dark, 0.35);
  cairo_set_line_width(cr, 1.5);
  // A list with one entry; another value would add another rail. At 320 the rail runs 9.36 in from
  // the ring's outer edge, the middle of the 18.8 band.
  for (double t : {frame * 0.45}) {
    roundedRect(cr, t + 2, t + 2, s - 2 * t - 6, h - 2 * t - 8, radius * 0.7);
    cairo_stroke(cr);
  }
  // Corner gems in the rarity's colour; gold frames keep the rarity gem as a mark.
  const double g = frame * 0.9;
  const double inset = frame * 0.95;
  // The first element names std::pair and the others take their type from it. The extra 4 and 6
  // draw in the right and bottom gems, as the ring stops short of the picture's edge there.
  for (auto [x, y] : {std::pair{inset, inset},
                      {s - inset - 4, inset},
                      {inset, h - inset - 6},
                      {s - inset - 4, h - inset - 6}})
    gem(cr, x, y, g, rarity.gem);
  // The string_view compares the characters; comparing the bare pointers would test addresses
  // instead.
  if (std::string_view(rarity.key) == "epic" || gold) {
    // Filigree arcs in the middle of the top and bottom rails.
    setColor(cr, m.light, 0.9);
    cairo_set_line_width(cr, 2);
    for (double y : {frame * 0.5, h - frame * 0.5 - 6}) {
      cairo_arc(cr, s / 2 - s * 0.18, y, frame * 0.28, 0, 2 * M_PI);
      cairo_stroke(cr);
      cairo_arc(cr, s / 2 + s * 0.18, y, frame * 0.28, 0, 2 * M_PI);
      cairo_stroke(cr);
    }
  }
  if (gold) {
    // A diagonal shine across the frame.
    cairo_save(cr);
    // The clip takes the fill rule in force, so even-odd limits the shine to the ring and keeps it
    // out of the window. The restore brings back both the old clip and the winding rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRect(cr, 2, 2, s - 6, h - 8, radius);
    roundedRect(cr, frame, frame, s - 2 * frame - 2, h - 2 * frame - 4, radius * 0.55);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, s, h);
    // Each streak is a peak between two fully transparent stops, a strong one at 0.32 and a weaker
    // one at 0.66. At 320 they run along x + y = 205 and 422.
    cairo_pattern_add_color_stop_rgba(p, 0.25, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.32, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.39, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.62, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.66, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0.70, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    // Sparkles on the rails.
    for (auto [x, y] : {std::pair{s * 0.32, frame * 0.5},
                        {s - frame * 0.5 - 2, h * 0.7},
                        {s * 0.7, h - frame * 0.5 - 6}}) {
      // Drawn after the clip is gone, since the points, 11.44 long at 320, reach past the band's
      // edges and would be cut.
      starPath(cr, x, y, frame * 0.55, 0.25, 4);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
      cairo_fill(cr);
    }
  }
}

// A shadow, a star lit from the upper left, and a small pale star as its highlight.
void paintStar(cairo_t* cr, int w, int h, const Rarity& rarity) {
  const double cx = w / 2.0, cy = h / 2.0, r = w * 0.46;
  starPath(cr, cx + 1.5, cy + 2.5, r, 0.45, 5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  // The common rarity gets a yellow star in place of its grey gem colour; the others use the gem
  // colour.
  Rgb c = std::string_view(rarity.key) == "comm" ? Rgb::hex("ffd34d") : rarity.gem;
  starPath(cr, cx, cy, r, 0.45, 5);
  radialGradient(cr, cx - r * 0.3, cy - r * 0.4, r * 1.3, c.lighter(0.75), c.darker(0.25));
  fillWithOutline(cr, c.darker(0.65), w * 0.06);
  starPath(cr, cx - r * 0.12, cy - r * 0.15, r * 0.35, 0.45, 5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_fill(cr);
}

// All tones are neutral. At 72 the plate's radius is 31.68, and the dark edge reaches 33.48 of the
// 36 available; the pale ring sits inside it at 0.82 of the radius.
void paintSideValue(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0, r = w * 0.44;
  cairo_arc(cr, cx + 1, cy + 2, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  radialGradient(cr, cx - r * 0.3, cy - r * 0.4, r * 1.5, Rgb::hex("ffffff"), Rgb::hex("b8b8b8"));
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.8);
  cairo_set_line_width(cr, w * 0.05);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_set_line_width(cr, w * 0.03);
  cairo_stroke(cr);
}

void paintCardBack(cairo_t* cr, int w, int h) {
  roundedRect(cr, 2, 2, w - 4, h - 4, w * 0.09);
  verticalGradient(cr, 0, h, Rgb::hex("33307a"), Rgb::hex("140f38"));
  cairo_fill_preserve(cr);
  setColor(cr, goldMetal.base);
  cairo_set_line_width(cr, w * 0.035);
  cairo_stroke(cr);
  // A lattice of diamonds with a compass star at the centre.
  cairo_save(cr);
  roundedRect(cr, w * 0.08, h * 0.08, w * 0.84, h * 0.84, w * 0.06);
  cairo_clip(cr);
  setColor(cr, Rgb::hex("6c63d9"), 0.35);
  cairo_set_line_width(cr, 2);
  // Each step adds two lines at 45 degrees, one falling and one rising. Starting at -h brings in
  // the lines that enter through the left edge; from 0 the left side would stay partly bare. At
  // 320 the spacing is 40.
  for (double d = -h; d < w + h; d += w / 8.0) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + h, h);
    cairo_move_to(cr, d, h);
    cairo_line_to(cr, d + h, 0);
  }
  // One stroke for the whole lattice, so the half transparent lines do not darken where they
  // cross.
  cairo_stroke(cr);
  cairo_restore(cr);
  starPath(cr, w / 2.0, h / 2.0, w * 0.3, 0.3, 8);
  radialGradient(cr, w / 2.0, h / 2.0, w * 0.3, goldMetal.light, goldMetal.base);
  fillWithOutline(cr, goldMetal.dark, 3);
  cairo_arc(cr, w / 2.0, h / 2.0, w * 0.08, 0, 2 * M_PI);
  setColor(cr, Rgb::hex("d14cff"));
  cairo_fill(cr);
}

}  // namespace

void addCardSprites(SpriteCatalogue& catalogue) {
  // The painters refer to the entries of the rarities table, which outlive them at namespace
  // scope. The local key string is used just to build the names and is not captured.
  for (const Rarity& rarity : rarities) {
    std::string key = rarity.key;
    catalogue["border_" + key] = {
        320, 320, [&rarity](cairo_t* cr, int w, int h) { paintBorder(cr, w, h, rarity, false); }};
    catalogue["border_" + key + "_gold"] = {
        320, 320, [&rarity](cairo_t* cr, int w, int h) { paintBorder(cr, w, h, rarity, true); }};
    catalogue["border_stars_" + key + "_1_sep"] = {
        64, 64, [&rarity](cairo_t* cr, int w, int h) { paintStar(cr, w, h, rarity); }};
  }
  catalogue["side_value_bg"] = {72, 72, paintSideValue};
  catalogue["card_back"] = {320, 320, paintCardBack};
}

}  // namespace quorlin::assets
