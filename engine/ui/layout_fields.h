// Readers for the fields of a UI component in a layout. Each reader returns the default when
// the field is absent and fails the layout (LayoutError naming file and node) when it is
// present with the wrong type or an unknown enumeration text. `checkKnownFields` fails on a
// field the component does not know, so a misspelt field never passes unnoticed.
#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/layout.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"

namespace engine::ui {

// Fails when `entry.fields` has a key other than "type", "enabled" and `known`.
void checkKnownFields(const ComponentEntry& entry, std::initializer_list<std::string_view> known);

float numberField(const ComponentEntry& entry, std::string_view key, float fallback);
int intField(const ComponentEntry& entry, std::string_view key, int fallback);
bool boolField(const ComponentEntry& entry, std::string_view key, bool fallback);
std::string stringField(const ComponentEntry& entry, std::string_view key, std::string fallback);
Vec2 vec2Field(const ComponentEntry& entry, std::string_view key, Vec2 fallback);
Color colorField(const ComponentEntry& entry, std::string_view key, Color fallback);

// A field holding one of the names of `table`.
template <class E>
E enumField(const ComponentEntry& entry, std::string_view key,
            std::initializer_list<std::pair<std::string_view, E>> table, E fallback) {
  auto it = entry.fields.find(key);
  if (it == entry.fields.end()) return fallback;
  if (it->is_string()) {
    auto text = it->template get<std::string>();
    for (auto& [name, value] : table)
      if (name == text) return value;
  }
  std::string names;
  for (auto& [name, value] : table)
    names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
  entry.fail(std::string(key) + " must be one of " + names);
}

// The name of an enumeration value in `table` (for describe()).
template <class E>
std::string_view enumName(std::initializer_list<std::pair<std::string_view, E>> table, E value) {
  for (auto& [name, v] : table)
    if (v == value) return name;
  return {};
}

// [r, g, b, a] with 0..255 channels, as layouts write colours (automation answers).
nlohmann::json colorJson(Color c);

}  // namespace engine::ui

namespace engine::ui {
// The node at `path` below `node`; nullptr for an empty path or a missing node.
Node* childAt(const Node& node, std::string_view path);
}  // namespace engine::ui
