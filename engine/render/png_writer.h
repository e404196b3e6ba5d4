// Writes straight RGBA pixels (rows top to bottom, no padding) to a PNG file through Cairo.
// Returns false (and logs why) when the size is not positive, the buffer is too short or the
// file cannot be written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace engine
