/*
 * Renders text blocks with SDL_ttf on first use and caches each as a texture plus a pixel copy.
 * render() builds a key from all its inputs, returns the cached block or opens the font and makes
 * one, and stamps it with the current frame. endFrame() advances that frame count and drops blocks
 * with old stamps, so a returned pointer should not be kept across frames.
 */
#include "engine/render/sdl/text_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {

// Three seconds at 60 frames per second, six at 30.
constexpr std::uint64_t keepFrames = 180;

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::filesystem::path fontDir)
    : renderer_(renderer) {
  if (TTF_Init() != 0) {
    log::error("Text: SDL_ttf does not start ({}); no text is drawn", TTF_GetError());
    return;
  }
  const std::filesystem::path regular = fontDir / "DejaVuSans.ttf";
  const std::filesystem::path bold = fontDir / "DejaVuSans-Bold.ttf";
  std::error_code error;
  if (!std::filesystem::exists(regular, error)) {
    log::error("Text: no font at {} (install fonts-dejavu-core); no text is drawn",
               regular.string());
    return;
  }
  fontFiles_[0] = regular.string();
  // A missing bold file falls back to the regular one; only a missing regular font disables text.
  fontFiles_[1] = std::filesystem::exists(bold, error) ? bold.string() : regular.string();
}

TextRenderer::~TextRenderer() {
  for (auto& [key, b] : blocks_) SDL_DestroyTexture(b.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  TTF_Quit();
}

TTF_Font* TextRenderer::font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontFiles_[bold ? 1 : 0].c_str(), pixelSize);
  if (!f) log::error("Text: cannot open the font at {} px ({})", pixelSize, TTF_GetError());
  // A null font is stored as well, so a size that fails to open is logged once per weight.
  fonts_[key] = f;
  return f;
}

const TextRenderer::Block* TextRenderer::render(const std::string& text, int pixelSize, bool bold,
                                                int wrapWidth, TextBlockAlign align) {
  if (text.empty() || !hasFonts() || pixelSize < 1) return nullptr;
  // Capped before the key is made, so sizes 600 and 900 share one block at 512.
  pixelSize = std::min(pixelSize, 512);
  char prefix[40];
  // Bold 32 px text "Hi", wrapped at 400 and centred, gives "32b4001|Hi". The alignment is one
  // digit, so it cannot be confused with the width, and the prefix needs at most 17 characters.
  const int length = std::snprintf(prefix, sizeof prefix, "%d%c%d%c|", pixelSize, bold ? 'b' : 'r',
                                   wrapWidth, char('0' + int(align)));
  key_.assign(prefix, static_cast<std::size_t>(length)).append(text);
  if (auto it = blocks_.find(key_); it != blocks_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  // Failures are cached too, so a text SDL_ttf refuses is not retried every frame.
  Block& block = blocks_[key_];
  block.lastUsed = frame_;
  if (TTF_Font* f = font(pixelSize, bold)) {
    // The font object is shared by blocks of every alignment, so this is set before each
    // rendering.
    TTF_SetFontWrappedAlign(f, align == TextBlockAlign::left     ? TTF_WRAPPED_ALIGN_LEFT
                               : align == TextBlockAlign::center ? TTF_WRAPPED_ALIGN_CENTER
                                                                 : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, std::max(0, wrapWidth));
    SDL_Surface* surface =
        rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (surface) {
      block.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      block.width = surface->w;
      block.height = surface->h;
      block.pixels = std::make_unique<Sprite>();
      block.pixels->width = surface->w;
      block.pixels->height = surface->h;
      block.pixels->rgba.resize(static_cast<std::size_t>(surface->w) * surface->h * 4);
      // Copied row by row because a surface's pitch may be larger than its width times 4.
      for (int y = 0; y < surface->h; ++y)
        std::memcpy(&block.pixels->rgba[static_cast<std::size_t>(y) * surface->w * 4],
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    static_cast<std::size_t>(surface->w) * 4);
      SDL_FreeSurface(surface);
      if (block.texture) SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
    }
  }
  return block.texture ? &block : nullptr;
}

void TextRenderer::endFrame() {
  ++frame_;
  // Sweeps only every 60th frame. A block last used at frame 60 survives the sweep at 240, as 180
  // is not more than 180, and goes at 300.
  if (frame_ % 60 != 0) return;
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (frame_ - it->second.lastUsed > keepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = blocks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
