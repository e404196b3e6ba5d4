/*
 * Draws scenes or a single node tree into a surface in memory and hands its pixels back singly, as
 * a buffer or as a PNG. A CanvasRenderer on SDL's software renderer does the drawing. Both render
 * calls end with a present, which flushes queued drawing, so the surface is complete when it is
 * read.
 */
#include "engine/render/sdl/offscreen_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/app.h"
#include "engine/render/png_writer.h"

namespace engine {

// Takes the given painter, else the running app's, else makes its own.
OffscreenRenderer::OffscreenRenderer(int width, int height, SpritePainter* painter) {
  if (!painter && App::exists()) painter = App::current().find<SpritePainter>();
  if (!painter) {
    ownPainter_ = std::make_unique<SpritePainter>();
    painter = ownPainter_.get();
  }
  // SDL reads this hint when a texture is created, so it is set before the canvas exists.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface_) throw std::runtime_error(std::string("offscreen image: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    SDL_FreeSurface(surface_);
    throw std::runtime_error(std::string("offscreen renderer: ") + SDL_GetError());
  }
  canvas_ = std::make_unique<CanvasRenderer>(renderer_, *painter);
}

// The canvas frees its textures first, while their renderer still exists; the surface goes last
// because the renderer draws on it.
OffscreenRenderer::~OffscreenRenderer() {
  canvas_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void OffscreenRenderer::render(SceneManager* scenes, bool incremental) {
  canvas_->drawFrame(scenes, nullptr, incremental);
  SDL_RenderPresent(renderer_);
}

void OffscreenRenderer::renderTree(Node& root) {
  canvas_->drawFrame(nullptr, &root);
  SDL_RenderPresent(renderer_);
}

// Packed as 0xRRGGBBAA; a point outside gives 0.
std::uint32_t OffscreenRenderer::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         p[3];
}

std::uint32_t OffscreenRenderer::canvasPixel(Vec2 canvasPoint) const {
  Vec2 s = canvas_->view().toScreen(canvasPoint);
  // Floor instead of a plain cast: -0.5 becomes -1, which is outside, not pixel 0.
  return pixel(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
}

std::vector<std::uint8_t> OffscreenRenderer::rgba() const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(surface_->w) * surface_->h * 4);
  // Copied row by row, since the surface's pitch may be wider than its pixels.
  for (int y = 0; y < surface_->h; ++y)
    std::memcpy(&out[static_cast<std::size_t>(y) * surface_->w * 4],
                static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                static_cast<std::size_t>(surface_->w) * 4);
  return out;
}

bool OffscreenRenderer::savePng(const std::filesystem::path& file) const {
  return writePng(file, surface_->w, surface_->h, rgba());
}

}  // namespace engine
