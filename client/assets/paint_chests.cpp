// The chests of the four kinds: "common_chest" (wood and iron), "red_chest" (red lacquer and
// gold), "nefrit_chest" (jade and gold) and "Spiked_chest" (dark iron with spikes and a glow).
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

struct Chest {
  const char* name;
  Rgb body, band, lock;
  bool spikes;
  Rgb glow;
};

const Chest chests[] = {
    {"common_chest", Rgb::hex("9a6233"), Rgb::hex("7d8793"), Rgb::hex("c9ced6"), false,
     Rgb::hex("ffe7a0")},
    {"red_chest", Rgb::hex("c22a2a"), Rgb::hex("f0b91f"), Rgb::hex("fff1a8"), false,
     Rgb::hex("ffb080")},
    {"nefrit_chest", Rgb::hex("1f9e6e"), Rgb::hex("f0b91f"), Rgb::hex("fff1a8"), false,
     Rgb::hex("9fffd6")},
    {"Spiked_chest", Rgb::hex("3a2f4d"), Rgb::hex("8a8f9c"), Rgb::hex("ff5fd2"), true,
     Rgb::hex("ff6be0")},
};

void paintChest(cairo_t* cr, int w, int h, const Chest& k) {
  const double x0 = w * 0.12, x1 = w * 0.88, bw = x1 - x0;
  const double lidTop = h * 0.22, lidBottom = h * 0.48, bodyBottom = h * 0.9;
  // Glow behind the chest.
  radialGradient(cr, w / 2.0, h * 0.5, w * 0.5, k.glow, k.glow, 0.55, 0);
  cairo_paint(cr);
  // Shadow on the ground.
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, bodyBottom + h * 0.03);
  cairo_scale(cr, bw * 0.55, h * 0.05);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  // Body.
  roundedRect(cr, x0, lidBottom, bw, bodyBottom - lidBottom, w * 0.03);
  verticalGradient(cr, lidBottom, bodyBottom, k.body.lighter(0.1), k.body.darker(0.35));
  fillWithOutline(cr, k.body.darker(0.7), w * 0.02);
  // Planks.
  setColor(cr, k.body.darker(0.45), 0.6);
  cairo_set_line_width(cr, w * 0.008);
  for (double y = lidBottom + (bodyBottom - lidBottom) / 3; y < bodyBottom - 4;
       y += (bodyBottom - lidBottom) / 3) {
    cairo_move_to(cr, x0 + 4, y);
    cairo_line_to(cr, x1 - 4, y);
  }
  cairo_stroke(cr);
  // Lid: a rounded vault.
  cairo_move_to(cr, x0, lidBottom);
  cairo_line_to(cr, x0, lidTop + h * 0.08);
  cairo_curve_to(cr, x0, lidTop - h * 0.04, x1, lidTop - h * 0.04, x1, lidTop + h * 0.08);
  cairo_line_to(cr, x1, lidBottom);
  cairo_close_path(cr);
  verticalGradient(cr, lidTop, lidBottom, k.body.lighter(0.3), k.body.darker(0.1));
  fillWithOutline(cr, k.body.darker(0.7), w * 0.02);
  // Metal bands: rim of the lid and two uprights.
  const Rgb band = k.band;
  cairo_rectangle(cr, x0 - 2, lidBottom - h * 0.03, bw + 4, h * 0.06);
  verticalGradient(cr, lidBottom - h * 0.03, lidBottom + h * 0.03, band.lighter(0.5),
                   band.darker(0.3));
  fillWithOutline(cr, band.darker(0.6), w * 0.012);
  for (double bx : {x0 + bw * 0.18, x1 - bw * 0.18}) {
    cairo_rectangle(cr, bx - w * 0.035, lidTop + h * 0.015, w * 0.07,
                    bodyBottom - lidTop - h * 0.02);
    verticalGradient(cr, lidTop, bodyBottom, band.lighter(0.45), band.darker(0.35));
    fillWithOutline(cr, band.darker(0.6), w * 0.012);
    for (double ry : {lidTop + h * 0.06, lidBottom + h * 0.08, bodyBottom - h * 0.06}) {
      cairo_arc(cr, bx, ry, w * 0.012, 0, 2 * M_PI);
      setColor(cr, band.lighter(0.7));
      cairo_fill(cr);
    }
  }
  // Lock plate with a keyhole.
  const double lx = w / 2.0, ly = lidBottom + h * 0.05;
  roundedRect(cr, lx - w * 0.075, ly - h * 0.07, w * 0.15, h * 0.17, w * 0.025);
  verticalGradient(cr, ly - h * 0.07, ly + h * 0.1, k.lock.lighter(0.3), k.lock.darker(0.25));
  fillWithOutline(cr, k.lock.darker(0.7), w * 0.012);
  cairo_arc(cr, lx, ly, w * 0.022, 0, 2 * M_PI);
  cairo_move_to(cr, lx - w * 0.012, ly);
  cairo_line_to(cr, lx + w * 0.012, ly);
  cairo_line_to(cr, lx + w * 0.018, ly + h * 0.05);
  cairo_line_to(cr, lx - w * 0.018, ly + h * 0.05);
  cairo_close_path(cr);
  setColor(cr, Rgb::hex("1a1020"));
  cairo_fill(cr);
  if (k.spikes) {
    for (int i = 0; i < 5; ++i) {
      double sx = x0 + bw * (0.1 + 0.2 * i);
      double base = lidTop + h * 0.02 + std::pow(std::abs(i - 2) / 2.0, 2) * h * 0.06;
      cairo_move_to(cr, sx - w * 0.03, base + h * 0.02);
      cairo_line_to(cr, sx, base - h * 0.1);
      cairo_line_to(cr, sx + w * 0.03, base + h * 0.02);
      cairo_close_path(cr);
      verticalGradient(cr, base - h * 0.1, base, Rgb::hex("ffffff"), k.band.darker(0.3));
      fillWithOutline(cr, Rgb::hex("1a1020"), w * 0.01);
    }
    for (double sx : {x0, x1}) {
      cairo_move_to(cr, sx, bodyBottom - h * 0.2);
      cairo_line_to(cr, sx + (sx == x0 ? -1 : 1) * w * 0.08, bodyBottom - h * 0.15);
      cairo_line_to(cr, sx, bodyBottom - h * 0.1);
      cairo_close_path(cr);
      setColor(cr, k.band.lighter(0.2));
      fillWithOutline(cr, Rgb::hex("1a1020"), w * 0.01);
    }
  }
  // Shine on the lid.
  cairo_move_to(cr, x0 + bw * 0.08, lidTop + h * 0.09);
  cairo_curve_to(cr, x0 + bw * 0.25, lidTop + h * 0.0, x0 + bw * 0.45, lidTop - h * 0.005,
                 x0 + bw * 0.6, lidTop + h * 0.005);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_set_line_width(cr, w * 0.02);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

}  // namespace

void addChestSprites(SpriteCatalogue& catalogue) {
  for (const Chest& k : chests)
    catalogue[k.name] = {256, 256, [&k](cairo_t* cr, int w, int h) { paintChest(cr, w, h, k); }};
}

}  // namespace quorlin::assets
