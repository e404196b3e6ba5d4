/*
 * Checks the pixel buffer, copies it into a Cairo surface in Cairo's own pixel format and lets
 * Cairo encode the PNG. Both ways of failing are logged and return false.
 */
#include "engine/render/png_writer.h"

#include <cairo.h>

#include "engine/core/log.h"

namespace engine {

bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  // Widened before multiplying, so large sizes do not overflow int. Surplus bytes are accepted and
  // ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    log::error("Screenshot: no image to write to {}", file.string());
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    const std::uint8_t* src = &rgba[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x, src += 4) {
      // Cairo keeps premultiplied alpha.
      std::uint32_t a = src[3];
      // Colour 200 at alpha 128 is stored as 200 * 128 / 255 = 100.
      std::uint32_t r = src[0] * a / 255, g = src[1] * a / 255, b = src[2] * a / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // Cairo must be told that its pixels were changed directly.
  cairo_surface_mark_dirty(surface);
  cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    log::error("Screenshot: cannot write {}: {}", file.string(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace engine
