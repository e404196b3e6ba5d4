// Reads a PNG back for checks: size and pixels as 0xRRGGBBAA (header-only, Cairo).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine::testing {

class PngImage {
 public:
  explicit PngImage(const std::filesystem::path& file)
      : surface_(cairo_image_surface_create_from_png(file.c_str())) {}
  ~PngImage() { cairo_surface_destroy(surface_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return ok() ? cairo_image_surface_get_width(surface_) : 0; }
  int height() const { return ok() ? cairo_image_surface_get_height(surface_) : 0; }
  std::uint32_t pixel(int x, int y) const {
    if (!ok() || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    // Opaque screenshots: premultiplied equals straight.
    return ((p >> 16 & 0xff) << 24) | ((p >> 8 & 0xff) << 16) | ((p & 0xff) << 8) | (p >> 24);
  }
  // How many distinct colours a coarse grid of samples shows (a blank image has one).
  int sampledColours() const {
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < height(); y += height() / 24 + 1)
      for (int x = 0; x < width(); x += width() / 16 + 1)
        if (std::find(seen.begin(), seen.end(), pixel(x, y)) == seen.end())
          seen.push_back(pixel(x, y));
    return static_cast<int>(seen.size());
  }

 private:
  cairo_surface_t* surface_;
};

}  // namespace engine::testing
