// SDL textures of painted sprites: made once from the sprite painter's pixels on the first
// draw of a name and kept, so a drawn sprite costs one map lookup per frame. Tied to one
// SDL_Renderer; main thread only.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <string_view>

#include "engine/render/sprite_painter.h"

namespace engine {

class SpriteTextures {
 public:
  SpriteTextures(SDL_Renderer* renderer, SpritePainter& painter);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  struct Entry {
    SDL_Texture* texture = nullptr;  // nullptr when SDL could not make one (logged)
    const Sprite* sprite = nullptr;
  };
  const Entry& get(std::string_view name);
  // Makes the textures of every fixed sprite now (start-up).
  void loadAll();

 private:
  SDL_Renderer* renderer_;
  SpritePainter& painter_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
