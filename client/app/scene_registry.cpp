#include "client/app/scene_registry.h"

#include "engine/core/app.h"
#include "engine/scene/layout.h"
#include "engine/ui/components.h"

namespace quorlin {

void registerComponents(engine::App& app) {
  auto& registry = app.get<engine::ComponentRegistry>();
  engine::ui::registerComponents(registry);
}

}  // namespace quorlin
