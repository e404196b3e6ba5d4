/*
 * Paints sprites by name and keeps each result in a cache. sprite() answers from the cache or
 * calls paint(), which tries the fixed recipes first, then artwork, then the placeholder. All
 * three go through paintWith(), which draws on a temporary Cairo surface and copies the pixels
 * into the sprite. Recipes and the artwork painter should be in place before their names are
 * requested, since a cached sprite is not painted again.
 */
#include "engine/render/sprite_painter.h"

#include <cairo.h>

#include <atomic>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr std::string_view artPrefix = "art:";
constexpr int placeholderSize = 64;

void paintPlaceholder(cairo_t* cr, int w, int h) {
  const int cells = 4;
  for (int y = 0; y < cells; ++y)
    for (int x = 0; x < cells; ++x) {
      if ((x + y) % 2 == 0)
        cairo_set_source_rgb(cr, 1, 0, 1);
      else
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
      // Cell edges are computed as doubles, so the four by four checks fill sizes that do not
      // divide by 4.
      cairo_rectangle(cr, x * w / double(cells), y * h / double(cells), w / double(cells),
                      h / double(cells));
      cairo_fill(cr);
    }
  cairo_set_source_rgb(cr, 1, 1, 0);
  cairo_set_line_width(cr, std::max(2.0, w / 16.0));
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, w, h);
  cairo_move_to(cr, w, 0);
  cairo_line_to(cr, 0, h);
  cairo_stroke(cr);
}

// Cairo paints premultiplied ARGB in native-endian words; the sprite keeps straight RGBA bytes.
void copyUnpremultiplied(cairo_surface_t* surface, Sprite& out) {
  // Cairo may still hold pending drawing, so the surface must be flushed before its memory is
  // read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  std::uint8_t* dst = out.rgba.data();
  for (int y = 0; y < out.height; ++y) {
    // Rows are found by stride, which may be wider than the pixels; the output is packed without
    // that padding.
    auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < out.width; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Alpha 0 has no colour to recover and would divide by zero; at 255 the values are already
      // straight. Adding a / 2 rounds to nearest: red 64 at alpha 128 becomes (16320 + 64) / 128 =
      // 128.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      *dst++ = static_cast<std::uint8_t>(r);
      *dst++ = static_cast<std::uint8_t>(g);
      *dst++ = static_cast<std::uint8_t>(b);
      *dst++ = static_cast<std::uint8_t>(a);
    }
  }
}

// The pixels are copied after the context is released but before the surface is, because the
// surface owns the memory being read.
template <class Draw>
std::unique_ptr<Sprite> paintWith(std::string_view name, int w, int h, Draw&& draw) {
  auto sprite = std::make_unique<Sprite>();
  sprite->name = std::string(name);
  sprite->width = w;
  sprite->height = h;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  draw(cr, w, h);
  cairo_destroy(cr);
  copyUnpremultiplied(surface, *sprite);
  cairo_surface_destroy(surface);
  return sprite;
}

}  // namespace

std::uint64_t newSpriteSerial() {
  static std::atomic<std::uint64_t> next{1};
  // The atomic increment gives each caller a different number, on any thread, starting from 1.
  return next++;
}

std::uint32_t Sprite::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  // Red ends up in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         p[3];
}

SpritePainter::SpritePainter() { paint::addInterfaceSprites(recipes_); }

SpritePainter::~SpritePainter() = default;

const Sprite& SpritePainter::sprite(std::string_view name) {
  if (auto it = cache_.find(name); it != cache_.end()) return *it->second;
  auto painted = paint(name);
  if (painted->placeholder) log::warn("Sprite \"{}\" is unknown: painting a placeholder", name);
  // Placeholders are cached too, which is why the warning appears once per name. The map holds
  // pointers, so later insertions do not move a sprite that was handed out.
  return *cache_.emplace(std::string(name), std::move(painted)).first->second;
}

const Sprite* SpritePainter::cached(std::string_view name) const {
  auto it = cache_.find(name);
  return it == cache_.end() ? nullptr : it->second.get();
}

bool SpritePainter::isArtwork(std::string_view name) const {
  if (!artworkPainter_.draw) return false;
  // A bare "art:" with nothing after it is not artwork.
  if (name.starts_with(artPrefix)) return name.size() > artPrefix.size();
  return artwork_.contains(name) ||
         (artworkPainter_.recognises && artworkPainter_.recognises(name));
}

bool SpritePainter::knows(std::string_view name) const {
  return recipes_.contains(name) || isArtwork(name);
}

void SpritePainter::addSprites(SpriteFamily family) { family(recipes_); }

void SpritePainter::setArtworkPainter(ArtworkPainter painter) {
  artworkPainter_ = std::move(painter);
}

void SpritePainter::registerArtwork(std::string artworkName) {
  if (!artworkName.empty()) artwork_.insert(std::move(artworkName));
}

std::vector<std::string> SpritePainter::fixedNames() const {
  std::vector<std::string> names;
  names.reserve(recipes_.size());
  for (auto& [name, recipe] : recipes_) names.push_back(name);
  return names;
}

void SpritePainter::paintAll() {
  // sprite() adds to the cache but leaves recipes_ alone, so the loop stays valid; names already
  // cached are skipped.
  for (auto& [name, recipe] : recipes_) sprite(name);
}

std::unique_ptr<Sprite> SpritePainter::paint(std::string_view name) const {
  // A fixed name wins over an artwork of the same name, so a catalogue can never repaint a badge.
  if (auto it = recipes_.find(name); it != recipes_.end()) {
    const paint::SpriteRecipe& recipe = it->second;
    auto sprite = paintWith(name, recipe.width, recipe.height, recipe.draw);
    sprite->slice = recipe.slice;
    return sprite;
  }
  if (isArtwork(name)) {
    // The artwork painter gets the name without its prefix, but the sprite and its cache key keep
    // the full one, so "art:x" and "x" are cached separately.
    std::string_view art = name.starts_with(artPrefix) ? name.substr(artPrefix.size()) : name;
    return paintWith(name, artworkPainter_.width, artworkPainter_.height,
                     [&](cairo_t* cr, int w, int h) { artworkPainter_.draw(cr, w, h, art); });
  }
  auto sprite = paintWith(name, placeholderSize, placeholderSize, paintPlaceholder);
  sprite->placeholder = true;
  return sprite;
}

}  // namespace engine
