/*
 * Uploads a sprite's pixels on the first request for its name and serves the kept entry
 * afterwards; entries point at the painter's sprites, so the painter must outlive this object.
 */
#include "engine/render/sdl/sprite_textures.h"

#include "engine/core/log.h"

namespace engine {

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, SpritePainter& painter)
    : renderer_(renderer), painter_(painter) {}

// Must run while the renderer still exists, because destroying an SDL renderer also frees its
// textures.
SpriteTextures::~SpriteTextures() {
  for (auto& [name, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

const SpriteTextures::Entry& SpriteTextures::get(std::string_view name) {
  if (auto it = entries_.find(name); it != entries_.end()) return it->second;
  Entry e;
  e.sprite = &painter_.sprite(name);
  e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                e.sprite->width, e.sprite->height);
  if (e.texture) {
    SDL_UpdateTexture(e.texture, nullptr, e.sprite->rgba.data(), e.sprite->width * 4);
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  } else {
    log::error("Sprite \"{}\": no texture ({})", name, SDL_GetError());
  }
  // An entry without a texture is kept too, so a failure is logged once per name and not retried.
  return entries_.emplace(std::string(name), e).first->second;
}

void SpriteTextures::loadAll() {
  for (const std::string& name : painter_.fixedNames()) get(name);
}

}  // namespace engine
