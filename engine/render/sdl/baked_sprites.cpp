/*
 * Keeps textures of sprite parts already scaled and tinted, so that repeated draws can reuse them.
 * find() looks a copy up and, if allowed, has bake() resample the part through Cairo and upload
 * the result; nullptr means there is no copy to use. find() stamps a copy with the current frame
 * number, which endFrame() advances and uses to drop stale ones. A returned texture stays owned by
 * the cache.
 */
#include "engine/render/sdl/baked_sprites.h"

#include <cairo.h>

#include <vector>

namespace engine {

namespace {

// When the cache is full, existing copies are still served but new ones are refused until
// endFrame() drops some.
constexpr std::size_t maxEntries = 1024;
constexpr std::uint64_t keepFrames = 120;
// One copy at this limit takes 2048 * 2048 * 4 bytes, or 16 MiB.
constexpr int maxSide = 2048;

}  // namespace

BakedSprites::~BakedSprites() {
  // Must run while the renderer still exists, because destroying an SDL_Renderer frees its
  // textures too.
  for (auto& [key, e] : baked_) SDL_DestroyTexture(e.texture);
}

SDL_Texture* BakedSprites::find(const Sprite& sprite, const SDL_Rect& src, int width, int height,
                                SDL_Color tint, bool mayBake) {
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return nullptr;
  const std::uint32_t colour = (std::uint32_t(tint.r) << 24) | (std::uint32_t(tint.g) << 16) |
                               (std::uint32_t(tint.b) << 8) | tint.a;
  // Each field changes the baked pixels, so a difference in any of them, even in tint alpha, makes
  // a separate copy. Pixels altered under the same serial would go unnoticed.
  const Key key{sprite.serial, src.x, src.y, src.w, src.h, width, height, colour};
  if (auto it = baked_.find(key); it != baked_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  if (!mayBake || baked_.size() >= maxEntries) return nullptr;
  SDL_Texture* texture = bake(sprite, src, width, height, tint);
  if (!texture) return nullptr;
  baked_[key] = {texture, frame_};
  return texture;
}

SDL_Texture* BakedSprites::bake(const Sprite& sprite, const SDL_Rect& src, int width, int height,
                                SDL_Color tint) {
  // The copy loop below indexes the sprite's pixels directly, so the part must lie wholly inside
  // it.
  if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > sprite.width ||
      src.y + src.h > sprite.height)
    return nullptr;
  // The source part as premultiplied Cairo pixels.
  cairo_surface_t* in = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src.w, src.h);
  unsigned char* inData = cairo_image_surface_get_data(in);
  const int inStride = cairo_image_surface_get_stride(in);
  for (int y = 0; y < src.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(inData + y * inStride);
    const std::uint8_t* p = &sprite.rgba[((src.y + y) * sprite.width + src.x) * 4];
    for (int x = 0; x < src.w; ++x, p += 4) {
      std::uint32_t a = p[3];
      row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
  }
  cairo_surface_mark_dirty(in);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(out);
  // Set before the source, which is fixed to the scale in force at that moment: a part 64 wide
  // shown at 32 is drawn at 0.5.
  cairo_scale(cr, double(width) / src.w, double(height) / src.h);
  cairo_set_source_surface(cr, in, 0, 0);
  // Edges keep their own pixels instead of fading into nothing.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out);
  // Tinted and back to straight RGBA.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  const unsigned char* outData = cairo_image_surface_get_data(out);
  const int outStride = cairo_image_surface_get_stride(out);
  std::uint8_t* d = rgba.data();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(outData + y * outStride);
    for (int x = 0; x < width; ++x, d += 4) {
      std::uint32_t p = row[x], a = p >> 24;
      // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
      if (a == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      // Undoes the premultiplying: red 64 at alpha 128 becomes 127, and a tint of 128 then makes
      // it 63.
      std::uint32_t r = ((p >> 16) & 0xff) * 255 / a, g = ((p >> 8) & 0xff) * 255 / a,
                    b = (p & 0xff) * 255 / a;
      d[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, r) * tint.r / 255);
      d[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, g) * tint.g / 255);
      d[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, b) * tint.b / 255);
      d[3] = static_cast<std::uint8_t>(a * tint.a / 255);
    }
  }
  cairo_surface_destroy(out);
  cairo_surface_destroy(in);
  // RGBA32 means the byte order R, G, B, A on any machine, matching the buffer filled above.
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, rgba.data(), width * 4);
  return texture;
}

void BakedSprites::endFrame() {
  ++frame_;
  // Sweeps only every 60th frame, so a copy goes 121 to 180 frames after its last use: one last
  // used in frame 60 survives frame 180, where the difference is exactly 120, and goes in frame
  // 240.
  if (frame_ % 60 != 0) return;
  for (auto it = baked_.begin(); it != baked_.end();) {
    if (frame_ - it->second.lastUsed > keepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = baked_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
