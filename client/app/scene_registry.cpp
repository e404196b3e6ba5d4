#include "client/app/scene_registry.h"

#include "client/match/match_components.h"
#include "engine/core/app.h"
#include "engine/scene/layout.h"
#include "engine/ui/ui_components.h"

namespace quorlin {

void registerComponents(engine::App& app) {
  // The UI's services (tweens, pointer events) and its component types.
  engine::ui::install(app);
  registerMatchComponents(app.get<engine::ComponentRegistry>());
}

}  // namespace quorlin
