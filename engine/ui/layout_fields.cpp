/*
 * Reads typed values out of a component's JSON fields for the fromLayout() functions. The readers
 * share one pattern: look the key up, return the fallback when it is absent, check the JSON type,
 * then convert. A component calls checkKnownFields() with its full list of keys, so a key added to
 * a reader must be added to that list too.
 */
#include "engine/ui/layout_fields.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

// Absent and null differ: a key whose value is JSON null yields a pointer, so the type checks
// reject it. The pointer refers into the entry and is valid only as long as its fields are.
const nlohmann::json* field(const ComponentEntry& entry, std::string_view key) {
  auto it = entry.fields.find(key);
  return it == entry.fields.end() ? nullptr : &*it;
}

}  // namespace

void checkKnownFields(const ComponentEntry& entry, std::initializer_list<std::string_view> known) {
  for (auto& [key, value] : entry.fields.items()) {
    // These two keys are accepted for every component, so callers leave them out of their lists.
    if (key == "type" || key == "enabled") continue;
    bool found = false;
    for (auto k : known) found = found || k == key;
    if (!found) {
      std::string list;
      for (auto k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      entry.fail("unknown field \"" + key + "\" (known: " + list + ")");
    }
  }
}

float numberField(const ComponentEntry& entry, std::string_view key, float fallback) {
  const auto* j = field(entry, key);
  if (!j) return fallback;
  if (!j->is_number()) entry.fail(std::string(key) + " must be a number");
  return j->get<float>();
}

int intField(const ComponentEntry& entry, std::string_view key, int fallback) {
  const auto* j = field(entry, key);
  if (!j) return fallback;
  // Stricter than numberField(): 3 passes, but 3.0 is parsed as a floating-point number and fails.
  if (!j->is_number_integer()) entry.fail(std::string(key) + " must be a whole number");
  return j->get<int>();
}

bool boolField(const ComponentEntry& entry, std::string_view key, bool fallback) {
  const auto* j = field(entry, key);
  if (!j) return fallback;
  if (!j->is_boolean()) entry.fail(std::string(key) + " must be true or false");
  return j->get<bool>();
}

std::string stringField(const ComponentEntry& entry, std::string_view key, std::string fallback) {
  const auto* j = field(entry, key);
  if (!j) return fallback;
  if (!j->is_string()) entry.fail(std::string(key) + " must be a text");
  return j->get<std::string>();
}

Vec2 vec2Field(const ComponentEntry& entry, std::string_view key, Vec2 fallback) {
  const auto* j = field(entry, key);
  if (!j) return fallback;
  // The array and size tests come first because the indexing after them relies on both.
  if (!j->is_array() || j->size() != 2 || !(*j)[0].is_number() || !(*j)[1].is_number())
    entry.fail(std::string(key) + " must be [x, y]");
  return {(*j)[0].get<float>(), (*j)[1].get<float>()};
}

Color colorField(const ComponentEntry& entry, std::string_view key, Color fallback) {
  const auto* j = field(entry, key);
  return j ? readColor(*j, entry) : fallback;
}

nlohmann::json colorJson(Color c) {
  auto channel = [](float v) {
    // Clamps before scaling, then rounds: 0.5 gives 127.5 and so 128, and 1.2 gives 255.
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  return nlohmann::json::array({channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
}

}  // namespace engine::ui

namespace engine::ui {
Node* childAt(const Node& node, std::string_view path) {
  return path.empty() ? nullptr : node.find(path);
}
}  // namespace engine::ui
