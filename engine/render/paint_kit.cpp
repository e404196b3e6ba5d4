/*
 * Supplies the colour arithmetic, path builders, fills and seeded random numbers that sprite
 * painters combine on a Cairo context. The path builders only add a closed outline, and the
 * gradient helpers only set the source, so nothing shows until the caller fills, strokes or
 * paints. The gloss keeps the current path for further use, while the outlined fill consumes it.
 * Angles are shifted by a quarter turn because Cairo's zero angle points right and its y axis runs
 * down.
 */
#include "engine/render/paint_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/text.h"

namespace engine::paint {

Rgb Rgb::hex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return {1, 0, 1};
  double channels[3];
  for (int i = 0; i < 3; ++i) {
    // Each pair of digits makes one channel: "bf" is 11 * 16 + 15 = 191, or about 0.749. A
    // negative digit value counts as malformed.
    int hi = engine::text::hexDigit(text[i * 2]), lo = engine::text::hexDigit(text[i * 2 + 1]);
    if (hi < 0 || lo < 0) return {1, 0, 1};
    channels[i] = (hi * 16 + lo) / 255.0;
  }
  return {channels[0], channels[1], channels[2]};
}

Rgb Rgb::lighter(double amount) const { return mix({1, 1, 1}, amount); }
Rgb Rgb::darker(double amount) const { return mix({0, 0, 0}, amount); }
Rgb Rgb::mix(Rgb o, double t) const {
  return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Capped at half the shorter side, so that opposite corners never overlap.
  radius = std::min({radius, w / 2, h / 2});
  // Starts afresh, since cairo_arc would otherwise draw a line from the current point. The four
  // arcs rely on that same joining for the straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double radius = (i % 2 == 0) ? outer : outer * inner;
    // Tips and notches alternate: 4 points give 8 vertices 45 degrees apart, the first tip
    // pointing up when rotation is 0.
    double angle = rotation - M_PI / 2 + i * M_PI / points;
    double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void regularPolygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < sides; ++i) {
    double angle = rotation - M_PI / 2 + i * 2 * M_PI / sides;
    double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so this releases only the local one.
  cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer,
                    double innerAlpha, double outerAlpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, innerAlpha);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outerAlpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void glossOver(cairo_t* cr, double y0, double y1, double strength) {
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, strength);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, strength * 0.25);
  cairo_pattern_add_color_stop_rgba(p, 0.51, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// The stroke is centred on the path and the fill goes over its inner half, so with an opaque
// source only half the width remains visible. Path and source must be set beforehand.
void fillWithOutline(cairo_t* cr, Rgb outline, double width) {
  cairo_pattern_t* fill = cairo_pattern_reference(cairo_get_source(cr));
  cairo_save(cr);
  setColor(cr, outline);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_restore(cr);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
}

std::uint64_t nameHash(std::string_view name) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t Dice::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
// stays below 1.
double Dice::unit() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
double Dice::range(double lo, double hi) { return lo + (hi - lo) * unit(); }
// A count of zero or less gives 0 without advancing the generator.
int Dice::pick(int count) { return count <= 0 ? 0 : static_cast<int>(next() % count); }

}  // namespace engine::paint
