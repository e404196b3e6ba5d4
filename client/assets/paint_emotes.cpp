// The emotes "emote0".."emote7": round faces, the first four cheerful (smile, laugh, cool,
// love), the last four sour (surprise, sad, angry, tears).
#include <cmath>
#include <vector>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

enum class Mood { smile, laugh, cool, love, surprise, sad, angry, tears };

void eye(cairo_t* cr, double x, double y, double r) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, r * 0.8, r);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  setColor(cr, Rgb::hex("3b2300"));
  cairo_fill(cr);
  cairo_arc(cr, x - r * 0.25, y - r * 0.35, r * 0.3, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy + s * 0.42);
  cairo_curve_to(cr, cx - s * 0.62, cy - s * 0.02, cx - s * 0.5, cy - s * 0.58, cx, cy - s * 0.25);
  cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.58, cx + s * 0.62, cy - s * 0.02, cx, cy + s * 0.42);
  cairo_close_path(cr);
  setColor(cr, Rgb::hex("ff2d55"));
  cairo_fill(cr);
}

void paintEmote(cairo_t* cr, int w, int h, Mood mood) {
  const double c = w / 2.0, r = w * 0.44;
  const bool sour = mood >= Mood::surprise;
  Rgb face = mood == Mood::angry ? Rgb::hex("ff7043") : Rgb::hex("ffcc33");
  cairo_arc(cr, c + 2, c + 4, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  radialGradient(cr, c - r * 0.3, c - r * 0.4, r * 1.5, face.lighter(0.5), face.darker(0.25));
  fillWithOutline(cr, face.darker(0.6), w * 0.03);
  const double ex = r * 0.36, ey = c - r * 0.15, er = r * 0.13;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, w * 0.04);
  switch (mood) {
    case Mood::laugh:
      // Closed, happy eyes.
      setColor(cr, Rgb::hex("3b2300"));
      for (double x : {c - ex, c + ex}) {
        cairo_arc(cr, x, ey + er * 0.5, er, M_PI * 1.1, M_PI * 1.9);
        cairo_stroke(cr);
      }
      break;
    case Mood::cool:
      // Sunglasses.
      setColor(cr, Rgb::hex("1a1a24"));
      for (double x : {c - ex, c + ex}) {
        roundedRect(cr, x - er * 2, ey - er * 1.2, er * 4, er * 2.4, er * 0.9);
        cairo_fill(cr);
      }
      cairo_move_to(cr, c - ex, ey - er * 0.6);
      cairo_line_to(cr, c + ex, ey - er * 0.6);
      cairo_stroke(cr);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
      cairo_set_line_width(cr, w * 0.02);
      for (double x : {c - ex, c + ex}) {
        cairo_move_to(cr, x - er * 1.2, ey - er * 0.4);
        cairo_line_to(cr, x - er * 0.4, ey - er * 0.9);
        cairo_stroke(cr);
      }
      cairo_set_line_width(cr, w * 0.04);
      break;
    case Mood::love:
      heart(cr, c - ex, ey, er * 3.2);
      heart(cr, c + ex, ey, er * 3.2);
      break;
    case Mood::angry:
      eye(cr, c - ex, ey + er * 0.4, er);
      eye(cr, c + ex, ey + er * 0.4, er);
      setColor(cr, Rgb::hex("3b2300"));
      cairo_move_to(cr, c - ex - er * 1.6, ey - er * 1.8);
      cairo_line_to(cr, c - ex + er * 1.4, ey - er * 0.6);
      cairo_move_to(cr, c + ex + er * 1.6, ey - er * 1.8);
      cairo_line_to(cr, c + ex - er * 1.4, ey - er * 0.6);
      cairo_stroke(cr);
      break;
    default:
      eye(cr, c - ex, ey, mood == Mood::surprise ? er * 1.3 : er);
      eye(cr, c + ex, ey, mood == Mood::surprise ? er * 1.3 : er);
      break;
  }
  // Mouths.
  const double my = c + r * 0.3;
  setColor(cr, Rgb::hex("3b2300"));
  switch (mood) {
    case Mood::smile:
    case Mood::cool:
    case Mood::love:
      cairo_arc(cr, c, my - r * 0.2, r * 0.42, M_PI * 0.2, M_PI * 0.8);
      cairo_stroke(cr);
      break;
    case Mood::laugh:
      cairo_move_to(cr, c - r * 0.45, my - r * 0.1);
      cairo_curve_to(cr, c - r * 0.4, my + r * 0.45, c + r * 0.4, my + r * 0.45, c + r * 0.45,
                     my - r * 0.1);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_arc(cr, c, my + r * 0.22, r * 0.16, M_PI, 2 * M_PI);
      setColor(cr, Rgb::hex("ff6680"));
      cairo_fill(cr);
      break;
    case Mood::surprise:
      cairo_save(cr);
      cairo_translate(cr, c, my + r * 0.05);
      cairo_scale(cr, r * 0.14, r * 0.2);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      cairo_fill(cr);
      break;
    case Mood::sad:
    case Mood::tears:
    case Mood::angry:
      cairo_arc(cr, c, my + r * 0.35, r * 0.32, M_PI * 1.2, M_PI * 1.8);
      cairo_stroke(cr);
      break;
  }
  if (mood == Mood::tears || mood == Mood::sad) {
    // Tears under the eyes (one for sad, two streams for tears).
    const std::vector<double> streams =
        mood == Mood::tears ? std::vector<double>{c - ex, c + ex} : std::vector<double>{c + ex};
    for (double x : streams) {
      cairo_move_to(cr, x, ey + er * 1.3);
      cairo_curve_to(cr, x + er, ey + er * 2.5, x + er, ey + er * 3.2, x, ey + er * 3.3);
      cairo_curve_to(cr, x - er, ey + er * 3.2, x - er, ey + er * 2.5, x, ey + er * 1.3);
      setColor(cr, Rgb::hex("4fc3ff"));
      cairo_fill(cr);
    }
  }
  if (!sour || mood == Mood::surprise) {
    // Rosy cheeks on the cheerful faces.
    for (double x : {c - r * 0.6, c + r * 0.6}) {
      cairo_arc(cr, x, c + r * 0.15, r * 0.12, 0, 2 * M_PI);
      setColor(cr, Rgb::hex("ff6f61"), 0.35);
      cairo_fill(cr);
    }
  }
}

}  // namespace

void addEmoteSprites(SpriteCatalogue& catalogue) {
  for (int i = 0; i < 8; ++i)
    catalogue["emote" + std::to_string(i)] = {
        128, 128, [i](cairo_t* cr, int w, int h) { paintEmote(cr, w, h, static_cast<Mood>(i)); }};
}

}  // namespace quorlin::assets
