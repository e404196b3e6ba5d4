// The shop's goods: the card packs "pack_basic" (steel blue foil), "pack_rare" (emerald) and
// "pack_epic" (violet), each a sealed foil wrapper with a crimped top and bottom, a card
// fanned out behind it and the pack's gem on the front; and the gold piles "gold_pile_0"
// (a few coins), "gold_pile_1" (a heap) and "gold_pile_2" (a heap with a sack).
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

struct Pack {
  const char* name;
  Rgb foil, trim, gem;
  int stars;
};

const Pack packs[] = {
    {"pack_basic", Rgb::hex("3f6fb3"), Rgb::hex("c9d6ea"), Rgb::hex("9fc4ff"), 1},
    {"pack_rare", Rgb::hex("1f9e6e"), Rgb::hex("f0d27a"), Rgb::hex("7dffc0"), 2},
    {"pack_epic", Rgb::hex("6e2fb8"), Rgb::hex("f0b91f"), Rgb::hex("ff8af0"), 3},
};

// The zigzag seal across a wrapper's top or bottom edge.
void crimp(cairo_t* cr, double x0, double x1, double y, double depth, Rgb colour) {
  const int teeth = 14;
  const double step = (x1 - x0) / teeth;
  cairo_move_to(cr, x0, y);
  for (int i = 0; i < teeth; ++i) {
    cairo_line_to(cr, x0 + step * (i + 0.5), y + depth);
    cairo_line_to(cr, x0 + step * (i + 1), y);
  }
  cairo_line_to(cr, x1, y + depth * 2.2);
  cairo_line_to(cr, x0, y + depth * 2.2);
  cairo_close_path(cr);
  setColor(cr, colour);
  cairo_fill(cr);
}

void paintPack(cairo_t* cr, int w, int h, const Pack& k) {
  // A card peeking out behind the wrapper.
  cairo_save(cr);
  cairo_translate(cr, w * 0.62, h * 0.5);
  cairo_rotate(cr, 0.22);
  roundedRect(cr, -w * 0.26, -h * 0.36, w * 0.52, h * 0.72, w * 0.04);
  verticalGradient(cr, -h * 0.36, h * 0.36, Rgb::hex("fdf6e3"), Rgb::hex("d9cfb8"));
  fillWithOutline(cr, Rgb::hex("5a5040"), w * 0.012);
  roundedRect(cr, -w * 0.2, -h * 0.3, w * 0.4, h * 0.34, w * 0.02);
  setColor(cr, k.gem.darker(0.3), 0.8);
  cairo_fill(cr);
  cairo_restore(cr);
  // The wrapper.
  const double x0 = w * 0.14, x1 = w * 0.72, y0 = h * 0.08, y1 = h * 0.92;
  cairo_save(cr);
  cairo_translate(cr, 4, 6);
  roundedRect(cr, x0, y0, x1 - x0, y1 - y0, w * 0.03);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  roundedRect(cr, x0, y0, x1 - x0, y1 - y0, w * 0.03);
  cairo_pattern_t* sheen = cairo_pattern_create_linear(x0, y0, x1, y1);
  const Rgb stops[] = {k.foil.lighter(0.35), k.foil, k.foil.darker(0.35), k.foil.lighter(0.15),
                       k.foil.darker(0.4)};
  for (int i = 0; i < 5; ++i)
    cairo_pattern_add_color_stop_rgb(sheen, i / 4.0, stops[i].r, stops[i].g, stops[i].b);
  cairo_set_source(cr, sheen);
  fillWithOutline(cr, k.foil.darker(0.7), w * 0.014);
  cairo_pattern_destroy(sheen);
  crimp(cr, x0, x1, y0, h * 0.022, k.trim);
  cairo_save(cr);
  cairo_translate(cr, 0, y1 + y0);
  cairo_scale(cr, 1, -1);
  crimp(cr, x0, x1, y0, h * 0.022, k.trim);
  cairo_restore(cr);
  // A band of trim and the pack's gem with its stars.
  const double cx = (x0 + x1) / 2, cy = h * 0.46;
  cairo_rectangle(cr, x0, cy - h * 0.2, x1 - x0, h * 0.03);
  cairo_rectangle(cr, x0, cy + h * 0.17, x1 - x0, h * 0.03);
  setColor(cr, k.trim, 0.85);
  cairo_fill(cr);
  radialGradient(cr, cx, cy, w * 0.22, k.gem, k.gem, 0.55, 0);
  cairo_arc(cr, cx, cy, w * 0.22, 0, 2 * M_PI);
  cairo_fill(cr);
  regularPolygon(cr, cx, cy, w * 0.13, 6, M_PI / 6);
  radialGradient(cr, cx - w * 0.04, cy - w * 0.05, w * 0.18, k.gem.lighter(0.6), k.gem.darker(0.4));
  fillWithOutline(cr, k.gem.darker(0.7), w * 0.01);
  for (int s = 0; s < k.stars; ++s) {
    const double sx = cx + (s - (k.stars - 1) / 2.0) * w * 0.1;
    starPath(cr, sx, h * 0.75, w * 0.045, 0.45, 5, -M_PI / 2);
    setColor(cr, Rgb::hex("ffe27a"));
    fillWithOutline(cr, Rgb::hex("7a5a10"), w * 0.006);
  }
  // Foil glint.
  cairo_move_to(cr, x0 + (x1 - x0) * 0.15, y0 + h * 0.06);
  cairo_line_to(cr, x0 + (x1 - x0) * 0.32, y0 + h * 0.06);
  cairo_line_to(cr, x0 + (x1 - x0) * 0.05, y1 - h * 0.08);
  cairo_line_to(cr, x0, y1 - h * 0.2);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_fill(cr);
}

// One gold coin seen at a slant.
void coin(cairo_t* cr, double cx, double cy, double r) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1, 0.55);
  cairo_arc(cr, 0, r * 0.28, r, 0, 2 * M_PI);
  setColor(cr, Rgb::hex("9a6a10"));
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  radialGradient(cr, -r * 0.3, -r * 0.4, r * 1.5, Rgb::hex("fff1a0"), Rgb::hex("d69a1c"));
  fillWithOutline(cr, Rgb::hex("7a5208"), r * 0.08);
  cairo_arc(cr, 0, 0, r * 0.68, 0, 2 * M_PI);
  setColor(cr, Rgb::hex("b37a12"), 0.8);
  cairo_set_line_width(cr, r * 0.09);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void paintGoldPile(cairo_t* cr, int w, int h, int size) {
  radialGradient(cr, w / 2.0, h * 0.6, w * 0.5, Rgb::hex("ffe08a"), Rgb::hex("ffe08a"), 0.4, 0);
  cairo_paint(cr);
  if (size == 2) {
    // A sack behind the heap.
    const double sx = w * 0.62, sy = h * 0.42;
    cairo_move_to(cr, sx - w * 0.2, sy + h * 0.3);
    cairo_curve_to(cr, sx - w * 0.3, sy, sx - w * 0.12, sy - h * 0.2, sx - w * 0.06, sy - h * 0.24);
    cairo_line_to(cr, sx + w * 0.06, sy - h * 0.24);
    cairo_curve_to(cr, sx + w * 0.12, sy - h * 0.2, sx + w * 0.3, sy, sx + w * 0.2, sy + h * 0.3);
    cairo_close_path(cr);
    verticalGradient(cr, sy - h * 0.24, sy + h * 0.3, Rgb::hex("c79a62"), Rgb::hex("7a5530"));
    fillWithOutline(cr, Rgb::hex("4a3018"), w * 0.012);
    cairo_rectangle(cr, sx - w * 0.08, sy - h * 0.2, w * 0.16, h * 0.04);
    setColor(cr, Rgb::hex("d94a3a"));
    cairo_fill(cr);
    // The coin sign on the sack.
    cairo_arc(cr, sx, sy + h * 0.08, w * 0.07, 0, 2 * M_PI);
    setColor(cr, Rgb::hex("ffd24a"));
    fillWithOutline(cr, Rgb::hex("7a5208"), w * 0.008);
  }
  // Rows of coins from the back to the front, more of them for a bigger pile.
  const int rows = size + 2;
  Dice dice(nameHash("gold_pile") + static_cast<std::uint64_t>(size));
  for (int row = 0; row < rows; ++row) {
    const int count = size == 0 ? 3 - row % 2 : rows - row + 2;
    const double y =
        h * (0.88 - 0.5 * (rows - 1 - row) / std::max(1, rows - 1) * (size ? 0.7 : 0.5));
    for (int i = 0; i < count; ++i) {
      const double spread = w * (0.14 + 0.05 * count);
      const double x = w * 0.45 - spread / 2 + spread * (count == 1 ? 0.5 : i / double(count - 1));
      coin(cr, x + dice.range(-6, 6), y + dice.range(-4, 4), w * (size == 0 ? 0.16 : 0.12));
    }
  }
  // Sparkles over the gold.
  for (int s = 0; s < 2 + size; ++s) {
    starPath(cr, w * dice.range(0.2, 0.8), h * dice.range(0.25, 0.6), w * 0.04, 0.25, 4);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
    cairo_fill(cr);
  }
}

}  // namespace

void addShopSprites(SpriteCatalogue& catalogue) {
  for (const Pack& k : packs)
    catalogue[k.name] = {230, 270, [&k](cairo_t* cr, int w, int h) { paintPack(cr, w, h, k); }};
  for (int size = 0; size < 3; ++size)
    catalogue["gold_pile_" + std::to_string(size)] = {
        240, 200, [size](cairo_t* cr, int w, int h) { paintGoldPile(cr, w, h, size); }};
}

}  // namespace quorlin::assets
