/*
 * Fills the App's component registry with the component types of the engine's UI and of the game.
 * The UI is installed first, then each game area adds its own types through a register function
 * that takes the shared registry, and three scripts are added directly.
 */
#include "client/app/scene_registry.h"

#include "client/campaign/campaign_script.h"
#include "client/collection/collection_components.h"
#include "client/competitive/competitive_components.h"
#include "client/crafting/crafting_components.h"
#include "client/lobby/lobby_components.h"
#include "client/login/login_script.h"
#include "client/match/match_components.h"
#include "client/server/news_script.h"
#include "client/shell/shell_components.h"
#include "client/shop/shop_components.h"
#include "engine/core/app.h"
#include "engine/scene/layout.h"
#include "engine/ui/ui_components.h"

namespace quorlin {

void registerComponents(engine::App& app) {
  // The UI's services (tweens, pointer events) and its component types.
  engine::ui::install(app);
  auto& registry = app.get<engine::ComponentRegistry>();
  registerMatchComponents(registry);
  registerShellComponents(registry);
  registerLobbyComponents(registry);
  registerCraftingComponents(registry);
  registerShopComponents(registry);
  registerCollectionComponents(registry);
  registerCompetitiveComponents(registry);
  // The string is the name the type is registered under, so it has to match what the layouts use.
  registry.add<LoginScript>("LoginScript");
  registry.add<NewsScript>("NewsScript");
  registry.add<CampaignScript>("CampaignScript");
}

}  // namespace quorlin
