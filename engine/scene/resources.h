// Resources by name: text resources ("CardList" -> assets/CardList.xml, "StageList" ->
// assets/StageList.txt), prefabs (through the LayoutLibrary) and sprite names. Provided to
// the App as a service.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/app.h"

namespace engine {

class Resources : public Service {
 public:
  explicit Resources(std::filesystem::path assetsDir);

  // The text of resource `name`: the first of name.xml, name.txt, name.json, name found in
  // the assets folder. Nullopt (and a log line) when there is none. Cached.
  std::optional<std::string> text(std::string_view name) const;
  // Overrides or adds a text resource (tests, scenarios).
  void setText(std::string name, std::string text);

  const std::filesystem::path& assetsDir() const { return assetsDir_; }

 private:
  std::filesystem::path assetsDir_;
  mutable std::map<std::string, std::string, std::less<>> texts_;
};

inline Resources& resources() { return app().get<Resources>(); }

}  // namespace engine
