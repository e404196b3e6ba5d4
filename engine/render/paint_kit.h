// Drawing helpers shared by the sprite painters: colours from hex, rounded rectangles, stars,
// gradients, a stable name hash and a small seeded generator so that painted sprites come out
// the same on every run. Each painter family registers its sprites in a SpriteCatalogue.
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

// Each family of sprites adds its recipes (defined in paint_*.cpp).
void addCardSprites(SpriteCatalogue& catalogue);
void addIconSprites(SpriteCatalogue& catalogue);
void addBadgeSprites(SpriteCatalogue& catalogue);
void addChestSprites(SpriteCatalogue& catalogue);
void addEmoteSprites(SpriteCatalogue& catalogue);
void addBackgroundSprites(SpriteCatalogue& catalogue);
void addInterfaceSprites(SpriteCatalogue& catalogue);
void addMenuIconSprites(SpriteCatalogue& catalogue);
void addFlagSprites(SpriteCatalogue& catalogue);

// Card art painted from an artwork name (paint_art.cpp); the same name always paints the same
// picture, and names of one family ("wolf_0", "wolf_1", "wolf_2") share creature and palette.
void paintCardArt(cairo_t* cr, int width, int height, std::string_view artworkName);
// The family part of an artwork name: the name less a trailing level number ("wolf_2" -> "wolf").
std::string_view artworkFamily(std::string_view artworkName);
// The level part of an artwork name (0 when it has none).
int artworkLevel(std::string_view artworkName);

}  // namespace engine::paint
