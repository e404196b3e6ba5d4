// Drawing helpers shared by the sprite painters: colours from hex, rounded rectangles, stars,
// gradients, a stable name hash and a small seeded generator so that painted sprites come out
// the same on every run. Each family of sprites adds its recipes to a SpriteCatalogue.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine::paint {

struct Rgb {
  double r = 1, g = 1, b = 1;
  // "#rrggbb" or "rrggbb"; anything malformed gives magenta, so a typo is visible.
  static Rgb hex(std::string_view text);
  Rgb lighter(double amount) const;  // towards white, 0..1
  Rgb darker(double amount) const;   // towards black, 0..1
  Rgb mix(Rgb other, double t) const;
};

void setColor(cairo_t* cr, Rgb c, double alpha = 1);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A star of `points` tips centred at (cx, cy); `inner` is the inner radius as a share of outer.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = 0);
void regularPolygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation);
// Vertical linear gradient from `top` to `bottom` over [y0, y1], set as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1);
void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer,
                    double innerAlpha = 1, double outerAlpha = 1);
// A soft white highlight over the upper half of a shape already set as path (kept).
void glossOver(cairo_t* cr, double y0, double y1, double strength);
// Strokes the current path with a dark outline and then fills it with the current source.
void fillWithOutline(cairo_t* cr, Rgb outline, double width);

// FNV-1a of a name: stable across runs and platforms.
std::uint64_t nameHash(std::string_view name);

// Tiny deterministic generator (splitmix64) for decorations.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double unit();                       // [0, 1)
  double range(double lo, double hi);  // [lo, hi)
  int pick(int count);                 // [0, count)

 private:
  std::uint64_t state_;
};

// How one named sprite is painted: its pixel size and the drawing, in pixel coordinates.
struct SpriteRecipe {
  int width = 0;
  int height = 0;
  std::function<void(cairo_t*, int width, int height)> draw;
  // Nine-slice border in pixels (corners kept, edges and centre stretched); 0 stretches whole.
  int slice = 0;
};

using SpriteCatalogue = std::map<std::string, SpriteRecipe, std::less<>>;

// The engine's own interface pieces (panels, buttons, bars, glow, "white"; paint_interface.cpp).
// The game adds its sprite families to the painter at start-up (SpritePainter::addSprites).
void addInterfaceSprites(SpriteCatalogue& catalogue);

}  // namespace engine::paint
