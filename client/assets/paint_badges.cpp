// Rank badges "star_yellow", "star_blue", "star_pink", "star_black", "star_white": a faceted
// star on a round plate, in the colour of the rank's band; and the arena's rank icon
// "arena_rank": two crossed swords over a shield on the same kind of plate.
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

// The star colour is split into light and dark facets, the plate colour into a gradient, and the
// rim colour also serves for the rays and, slightly darkened, for the star's outline.
struct Badge {
  const char* name;
  Rgb star, plate, rim;
};

// The name is the catalogue key. The painters registered in addBadgeSprites keep references to
// these entries, so the table has to stay at namespace scope.
const Badge badges[] = {
    {"star_yellow", Rgb::hex("ffd21f"), Rgb::hex("7a4a12"), Rgb::hex("ffe9a0")},
    {"star_blue", Rgb::hex("3aa0ff"), Rgb::hex("0d2a5c"), Rgb::hex("b5dcff")},
    {"star_pink", Rgb::hex("ff5fb8"), Rgb::hex("5c0d3c"), Rgb::hex("ffc4e6")},
    {"star_black", Rgb::hex("3a3a46"), Rgb::hex("0c0c12"), Rgb::hex("c0c0cc")},
    {"star_white", Rgb::hex("ffffff"), Rgb::hex("2f3f5f"), Rgb::hex("9fe8ff")},
};

// Paints back to front: shadow, plate, rim, rays, star shadow, facets, outline, glint. The layout
// uses w alone, so the sprite must be square. At 128 the plate radius is 58.88 and the 6.4 wide
// rim reaches 62.08 of the 64 available.
void paintBadge(cairo_t* cr, int w, int h, const Badge& b) {
  const double c = w / 2.0, r = w * 0.46;
  // Plate with a rim and rays.
  cairo_arc(cr, c + 1, c + 3, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  radialGradient(cr, c, c - r * 0.3, r * 1.3, b.plate.lighter(0.35), b.plate.darker(0.3));
  cairo_fill_preserve(cr);
  setColor(cr, b.rim);
  cairo_set_line_width(cr, w * 0.05);
  cairo_stroke(cr);
  // The rays run out to r but are clipped at 0.9 r, which keeps them off the rim. The restore
  // below lifts the clip again; without it the clip would still hold for the star.
  cairo_save(cr);
  cairo_arc(cr, c, c, r * 0.9, 0, 2 * M_PI);
  cairo_clip(cr);
  // Twelve wedges start 30 degrees apart and are about 13 degrees wide, leaving gaps of about 17.
  // They gather in one path and are filled together after the loop.
  for (int i = 0; i < 12; ++i) {
    double a0 = i * M_PI / 6, a1 = a0 + M_PI / 14;
    cairo_move_to(cr, c, c);
    cairo_arc(cr, c, c, r, a0, a1);
    cairo_close_path(cr);
  }
  setColor(cr, b.rim, 0.12);
  cairo_fill(cr);
  cairo_restore(cr);
  // The star: each tip split into a light and a dark facet.
  const double outer = r * 0.78, inner = outer * 0.46;
  starPath(cr, c + 2, c + 4, outer, 0.46, 5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  // Ten triangles of 36 degrees fan out from the centre, starting at the top. Even ones run from a
  // tip to the next notch and are light; odd ones run from a notch to the next tip and are dark.
  // For example, i = 0 spans -90 to -54 degrees, i = 1 spans -54 to -18. The inner radius uses the
  // same 0.46 that is passed to starPath, so change them together or the outline leaves the
  // facets.
  for (int i = 0; i < 10; ++i) {
    double a0 = -M_PI / 2 + i * M_PI / 5, a1 = -M_PI / 2 + (i + 1) * M_PI / 5;
    double r0 = (i % 2 == 0) ? outer : inner, r1 = (i % 2 == 0) ? inner : outer;
    cairo_move_to(cr, c, c);
    cairo_line_to(cr, c + r0 * std::cos(a0), c + r0 * std::sin(a0));
    cairo_line_to(cr, c + r1 * std::cos(a1), c + r1 * std::sin(a1));
    cairo_close_path(cr);
    setColor(cr, i % 2 == 0 ? b.star.lighter(0.35) : b.star.darker(0.2));
    cairo_fill(cr);
  }
  // Drawn after the facets so that the line covers their outer edges.
  starPath(cr, c, c, outer, 0.46, 5);
  setColor(cr, b.rim.darker(0.1));
  cairo_set_line_width(cr, w * 0.025);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  starPath(cr, c - r * 0.45, c - r * 0.5, r * 0.12, 0.25, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);
}

// A steel blade: light edge to dark edge across its width, set as the source.
void linearBlade(cairo_t* cr, double w) {
  // Cairo fixes a pattern to the transform in force when it becomes the source, so this must run
  // after paintSword has moved and turned the axes. The ends at 0.035 w match the blade's two
  // edges.
  cairo_pattern_t* steel = cairo_pattern_create_linear(-w * 0.035, 0, w * 0.035, 0);
  cairo_pattern_add_color_stop_rgb(steel, 0, 0.95, 0.97, 1.0);
  cairo_pattern_add_color_stop_rgb(steel, 1, 0.55, 0.6, 0.7);
  cairo_set_source(cr, steel);
  // The context holds its own reference to the pattern, so this gives up only the one from its
  // creation.
  cairo_pattern_destroy(steel);
}

void paintSword(cairo_t* cr, double w, double angle) {
  cairo_save(cr);
  cairo_translate(cr, w / 2, w / 2);
  cairo_rotate(cr, angle);
  // Blade, drawn pointing up from the hilt.
  cairo_move_to(cr, -w * 0.035, w * 0.18);
  cairo_line_to(cr, -w * 0.035, -w * 0.3);
  cairo_line_to(cr, 0, -w * 0.37);
  cairo_line_to(cr, w * 0.035, -w * 0.3);
  cairo_line_to(cr, w * 0.035, w * 0.18);
  cairo_close_path(cr);
  linearBlade(cr, w);
  fillWithOutline(cr, Rgb::hex("1c2233"), w * 0.02);
  // Guard, grip and pommel.
  roundedRect(cr, -w * 0.11, w * 0.17, w * 0.22, w * 0.045, w * 0.02);
  setColor(cr, Rgb::hex("f0b91f"));
  fillWithOutline(cr, Rgb::hex("5a3a08"), w * 0.015);
  // The grip begins where the guard ends, 0.17 + 0.045 = 0.215 w, and runs to 0.315 w. The pommel
  // starts at 0.305 w and is drawn later, so it hides the grip's lower end.
  cairo_rectangle(cr, -w * 0.025, w * 0.215, w * 0.05, w * 0.1);
  setColor(cr, Rgb::hex("6b3a1c"));
  fillWithOutline(cr, Rgb::hex("2a160a"), w * 0.012);
  cairo_arc(cr, 0, w * 0.34, w * 0.035, 0, 2 * M_PI);
  setColor(cr, Rgb::hex("f0b91f"));
  fillWithOutline(cr, Rgb::hex("5a3a08"), w * 0.012);
  cairo_restore(cr);
}

// Repeats the plate proportions of paintBadge so that both kinds of icon match; a change to one
// plate needs the same change in the other. The height is unnamed because it is unused.
void paintArenaRank(cairo_t* cr, int w, int) {
  const double c = w / 2.0, r = w * 0.46;
  const Rgb plate = Rgb::hex("5c1420"), rim = Rgb::hex("ffb35c");
  cairo_arc(cr, c + 1, c + 3, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  radialGradient(cr, c, c - r * 0.3, r * 1.3, plate.lighter(0.35), plate.darker(0.3));
  cairo_fill_preserve(cr);
  setColor(cr, rim);
  cairo_set_line_width(cr, w * 0.05);
  cairo_stroke(cr);
  // The shield behind the swords.
  cairo_move_to(cr, c - r * 0.42, c - r * 0.38);
  cairo_line_to(cr, c + r * 0.42, c - r * 0.38);
  // The two curves mirror each other about the vertical axis: down the right side to the point,
  // then up the left side.
  cairo_curve_to(cr, c + r * 0.42, c + r * 0.2, c + r * 0.2, c + r * 0.45, c, c + r * 0.62);
  cairo_curve_to(cr, c - r * 0.2, c + r * 0.45, c - r * 0.42, c + r * 0.2, c - r * 0.42,
                 c - r * 0.38);
  cairo_close_path(cr);
  verticalGradient(cr, c - r * 0.4, c + r * 0.6, Rgb::hex("e8413a"), Rgb::hex("8a1420"));
  fillWithOutline(cr, rim.darker(0.4), w * 0.025);
  // The first sword leans left, the second leans right and lies on top where they cross.
  paintSword(cr, w, -M_PI / 4);
  paintSword(cr, w, M_PI / 4);
}

}  // namespace

// The loop variable is itself a reference, so capturing it by reference binds to the table entry
// and not to something that ends with the iteration.
void addBadgeSprites(SpriteCatalogue& catalogue) {
  for (const Badge& b : badges)
    catalogue[b.name] = {128, 128, [&b](cairo_t* cr, int w, int h) { paintBadge(cr, w, h, b); }};
  catalogue["arena_rank"] = {128, 128, paintArenaRank};
}

}  // namespace quorlin::assets
