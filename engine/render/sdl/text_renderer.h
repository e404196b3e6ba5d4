// Text for the window: SDL2_ttf with the DejaVu fonts (regular and bold) rendered white into
// textures that the canvas renderer tints. Blocks are cached by text, pixel size, weight,
// wrap width and alignment; a block not drawn for a few seconds of frames is dropped. When
// the fonts cannot be opened it logs once and draws no text. Main thread only.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/sprite_painter.h"

namespace engine {

enum class TextBlockAlign { left, center, right };

class TextRenderer {
 public:
  // Opens the fonts from `fontDir` (DejaVuSans.ttf, DejaVuSans-Bold.ttf).
  explicit TextRenderer(SDL_Renderer* renderer,
                        std::filesystem::path fontDir = "/usr/share/fonts/truetype/dejavu");
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  struct Block {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
    std::uint64_t lastUsed = 0;
    std::unique_ptr<Sprite> pixels;  // the same white text as straight RGBA (baking)
  };
  // The block of `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: only at line
  // breaks); nullptr for empty text, missing fonts or text SDL_ttf cannot render.
  const Block* render(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                      TextBlockAlign align);
  // Called once per frame: forgets blocks unused for a while.
  void endFrame();
  bool hasFonts() const { return !fontFiles_[0].empty(); }
  std::size_t cachedBlocks() const { return blocks_.size(); }

 private:
  TTF_Font* font(int pixelSize, bool bold);

  SDL_Renderer* renderer_;
  std::string fontFiles_[2];
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Block> blocks_;
  // The key of the block looked up, kept so a lookup makes no string once warm.
  std::string key_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
