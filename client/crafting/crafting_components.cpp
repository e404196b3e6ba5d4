#include "client/crafting/crafting_components.h"

#include "client/crafting/panel_card_script.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerCraftingComponents(engine::ComponentRegistry& registry) {
  registry.add<PanelCardScript>("PanelCardScript");
}

}  // namespace quorlin
