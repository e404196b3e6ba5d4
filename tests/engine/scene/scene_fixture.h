// A virtual-time App with a scene manager, an empty component registry and layouts kept in
// memory, for tests of the node tree.
#pragma once

#include <memory>

#include "engine/core/app.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene_manager.h"

namespace engine::testing {

struct SceneFixture {
  App app{AppOptions{.seed = 1}};
  ComponentRegistry& registry = app.provide(std::make_unique<ComponentRegistry>());
  LayoutLibrary& layouts = app.provide(std::make_unique<LayoutLibrary>("/nonexistent"));
  SceneManager& scenes = app.provide(std::make_unique<SceneManager>());

  // Loads a scene whose layout is given inline.
  Scene& load(const char* name, const nlohmann::json& layout) {
    layouts.addLayout(name, layout);
    scenes.loadNow(name);
    return *scenes.active();
  }
};

}  // namespace engine::testing
