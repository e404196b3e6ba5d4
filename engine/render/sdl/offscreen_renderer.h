// Draws the node tree into an image in memory with SDL's software renderer: no window, no
// video driver, so it runs anywhere (tests, tools). Pixels are read back as straight RGBA.
// Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/sdl/canvas_renderer.h"

namespace engine {

class OffscreenRenderer {
 public:
  // An image of `width` x `height` pixels; the canvas is letterboxed into it like a window.
  // `painter` (not owned) paints the sprites; when it is null, the current App's painter
  // does (the game's sprites), or a private one with the engine's pieces only.
  explicit OffscreenRenderer(int width = 540, int height = 960, SpritePainter* painter = nullptr);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // Draws a frame of the scenes (the background only when `scenes` is null): whole, or
  // `incremental`ly as the window does (only what changed since the last incremental frame).
  void render(SceneManager* scenes, bool incremental = false);
  // Clears to the background and draws one tree.
  void renderTree(Node& root);

  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // 0xRRGGBBAA of an image pixel; 0 outside the image.
  std::uint32_t pixel(int x, int y) const;
  // The pixel under a canvas point (origin at the canvas centre, y up).
  std::uint32_t canvasPixel(Vec2 canvasPoint) const;
  std::vector<std::uint8_t> rgba() const;
  bool savePng(const std::filesystem::path& file) const;

  CanvasRenderer& canvas() { return *canvas_; }

 private:
  std::unique_ptr<SpritePainter> ownPainter_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<CanvasRenderer> canvas_;
};

}  // namespace engine
