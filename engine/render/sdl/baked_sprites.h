// Sprites baked for software rendering: a copy of part of a sprite already scaled to the size
// it shows at and multiplied by its tint, so SDL's software renderer only blends it 1:1 (the
// tinted and scaled paths of its blitter cost five to ten times more per pixel). A copy is
// baked only for a draw that repeats the very same size and tint as in the frame before, so
// tweens and fades do not fill the cache; at most a few are baked per frame, and copies not
// drawn for a while are dropped. Main thread only; tied to one SDL_Renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>

#include "engine/render/sprite_painter.h"

namespace engine {

class BakedSprites {
 public:
  explicit BakedSprites(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~BakedSprites();
  BakedSprites(const BakedSprites&) = delete;
  BakedSprites& operator=(const BakedSprites&) = delete;

  // The baked copy of `src` of `sprite` at `width` x `height` pixels tinted by `tint`, baked
  // now when there is none and `mayBake`; nullptr when there is none: then the caller draws
  // the usual way.
  SDL_Texture* find(const Sprite& sprite, const SDL_Rect& src, int width, int height,
                    SDL_Color tint, bool mayBake);
  // Called once per frame.
  void endFrame();
  std::size_t size() const { return baked_.size(); }

 private:
  using Key = std::tuple<std::uint64_t, int, int, int, int, int, int, std::uint32_t>;
  SDL_Texture* bake(const Sprite& sprite, const SDL_Rect& src, int width, int height,
                    SDL_Color tint);

  SDL_Renderer* renderer_;
  struct Entry {
    SDL_Texture* texture;
    std::uint64_t lastUsed;
  };
  std::map<Key, Entry> baked_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
