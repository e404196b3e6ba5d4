/*
 * Looks a text up in a map first, then in the assets folder, and stores what it read in that same
 * map, so text placed by setText() wins over a file.
 */
#include "engine/scene/resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

Resources::Resources(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

std::optional<std::string> Resources::text(std::string_view name) const {
  if (auto it = texts_.find(name); it != texts_.end()) return it->second;
  for (const char* ext : {".xml", ".txt", ".json", ""}) {
    auto path = assetsDir_ / (std::string(name) + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    // A file that does not open or fails to read ends the search: later extensions are not tried
    // and nothing is cached.
    if (!in.good() && !in.eof()) break;
    return texts_.emplace(std::string(name), content.str()).first->second;
  }
  log::warn("no text resource \"{}\" in {}", name, assetsDir_.string());
  return std::nullopt;
}

void Resources::setText(std::string name, std::string text) {
  texts_[std::move(name)] = std::move(text);
}

}  // namespace engine
