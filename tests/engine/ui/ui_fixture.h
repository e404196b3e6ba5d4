// A virtual-time App with the scene manager and the UI installed, for tests of the UI
// components: scenes come from inline layouts, nodes are looked up by path.
#pragma once

#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "engine/ui/tweener.h"
#include "engine/ui/ui_components.h"
#include "tests/engine/scene/scene_fixture.h"

namespace engine::testing {

struct UiFixture {
  SceneFixture f;
  UiFixture() { ui::install(f.app); }

  Scene& load(const nlohmann::json& layout) { return f.load("UiTest", layout); }
  Node& node(std::string_view path) {
    Node* n = f.scenes.find(path);
    if (!n) throw std::runtime_error("no node " + std::string(path));
    return *n;
  }
  template <class T>
  T& component(std::string_view path) {
    T* c = node(path).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + std::string(path));
    return *c;
  }
  ui::Tweener& tweens() { return f.app.get<ui::Tweener>(); }
  ui::EventSystem& events() { return f.app.get<ui::EventSystem>(); }
  // Runs frames of 1/60 s until `seconds` have passed.
  void frames(double seconds) {
    double end = f.app.time() + seconds - 1e-9;
    while (f.app.time() < end) f.app.runFrame();
  }
};

// A node object of a layout with a rect and components.
inline nlohmann::json box(std::string name, Vec2 position, Vec2 size,
                          nlohmann::json components = nlohmann::json::array(),
                          nlohmann::json children = nlohmann::json::array()) {
  return {{"name", std::move(name)},
          {"rect", {{"position", {position.x, position.y}}, {"size", {size.x, size.y}}}},
          {"components", std::move(components)},
          {"children", std::move(children)}};
}

}  // namespace engine::testing
