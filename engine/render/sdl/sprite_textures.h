// SDL textures of painted sprites: made once from the sprite painter's pixels on the first
// draw of a name and kept, so a drawn sprite costs one map lookup per frame. Tied to one
// SDL_Renderer; main thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
  // Looked up by a string_view without making a string (every drawn image, every frame).
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };

  SDL_Renderer* renderer_;
  SpritePainter& painter_;
  // Node-based: the entries handed out stay where they are when the table grows.
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
};

}  // namespace engine
