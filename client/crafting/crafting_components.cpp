/*
 * Ties the class-name strings of the crafting and encyclopedia behaviours to their C++ types, in a
 * single pass over the registry it is given.
 */
#include "client/crafting/crafting_components.h"

#include "client/crafting/forge_scene_script.h"
#include "client/crafting/forge_script.h"
#include "client/crafting/panel_card_script.h"
#include "client/crafting/panel_pedia_details.h"
#include "client/crafting/panel_pedia_script.h"
#include "client/crafting/pit_script.h"
#include "client/crafting/workbench.h"
#include "engine/scene/layout.h"

namespace quorlin {

// Classes such as ForgeScript return the same string from typeName(), so a rename has to reach
// both places.
void registerCraftingComponents(engine::ComponentRegistry& registry) {
  registry.add<PanelCardScript>("PanelCardScript");
  registry.add<PanelPediaScript>("PanelPediaScript");
  registry.add<PanelPediaDetails>("PanelPediaDetails");
  registry.add<ForgeSceneScript>("ForgeSceneScript");
  registry.add<ForgeScript>("ForgeScript");
  registry.add<PitScript>("PitScript");
  registry.add<WorkbenchDrag>("WorkbenchDrag");
  registry.add<WorkbenchSlot>("WorkbenchSlot");
}

}  // namespace quorlin
