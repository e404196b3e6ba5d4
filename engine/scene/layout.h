// Layouts: scenes and prefabs as JSON data under assets/layouts/ ("Game.json",
// "CardPrefab.json"). A layout is one node object:
//
//   { "name": "GamingBoard", "active": true,
//     "rect": { "position": [0, 120], "size": [900, 900], "pivot": [0.5, 0.5],
//               "scale": [1, 1], "rotation": 0, "stretch": false },
//     "color": [255, 255, 255, 255],
//     "components": [ { "type": "Image", "sprite": "board" }, { "type": "BoardScript" } ],
//     "children": [ ... ] }
//
// A child may instead be { "prefab": "CardPrefab", "name": "...", ...overrides } to place a
// copy of another layout. Component types are registered by name with a factory that reads
// the component's own fields. A layout with an unknown component type, a missing prefab or
// two siblings of the same name fails with a LayoutError naming the file and node path.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/app.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {

class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a factory gets: the component's JSON object and where it stands, for error messages.
struct ComponentEntry {
  const nlohmann::json& fields;
  const std::string& file;
  const std::string& nodePath;
  // Throws a LayoutError naming the file and node.
  [[noreturn]] void fail(std::string_view message) const;
};

class ComponentRegistry : public Service {
 public:
  using Factory = std::function<std::unique_ptr<Component>(const ComponentEntry&)>;
  void add(std::string typeName, Factory factory);
  // Registers a type built by its default constructor, ignoring extra fields.
  template <class T>
  void add(std::string typeName) {
    add(std::move(typeName), [](const ComponentEntry&) { return std::make_unique<T>(); });
  }
  const Factory* find(std::string_view typeName) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

// Reads layouts from a folder and caches their JSON. Provided to the App as a service.
class LayoutLibrary : public Service {
 public:
  explicit LayoutLibrary(std::filesystem::path folder);

  bool has(std::string_view name) const;
  // The parsed layout; throws LayoutError when the file is missing or not JSON.
  const nlohmann::json& layout(std::string_view name) const;
  // Adds a layout from text (tests, generated prefabs).
  void addLayout(std::string name, const nlohmann::json& layout);

  // Builds the node tree of a layout (not yet in any scene: no lifecycle runs until it is
  // added under a scene's node).
  std::unique_ptr<Node> build(std::string_view name) const;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::unique_ptr<Node> buildNode(const nlohmann::json& j, const std::string& file,
                                  const std::string& parentPath, int depth) const;
  std::filesystem::path folder_;
  mutable std::map<std::string, nlohmann::json, std::less<>> cache_;
};

// Places a copy of prefab `name` under `parent` (last child) and returns it; its components
// wake at once when `parent` is active.
Node& instantiate(std::string_view prefab, Node& parent);

// A colour field: [r, g, b(, a)] with 0..255 channels, or "#RRGGBB(AA)".
Color readColor(const nlohmann::json& j, const ComponentEntry& where);
// Reads the rect/colour fields of a layout node into a node (also used for prefab overrides).
void applyNodeFields(Node& node, const nlohmann::json& j, const ComponentEntry& where);

}  // namespace engine
