/*
 * Links the lobby's behaviour types to the names they are registered under, then passes the same
 * registry on for the rewards components.
 */
#include "client/lobby/lobby_components.h"

#include "client/lobby/chest_script.h"
#include "client/lobby/lobby_script.h"
#include "client/lobby/promote_demote_panel_script.h"
#include "client/lobby/rate_script.h"
#include "client/lobby/top_bar_script.h"
#include "client/rewards/rewards_components.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerLobbyComponents(engine::ComponentRegistry& registry) {
  registry.add<LobbyScript>("LobbyScript");
  registry.add<TopBarScript>("TopBarScript");
  registry.add<PanelInfoEloScript>("PanelInfoEloScript");
  // The name equals what the class returns from typeName(), as does the next one, so a rename has
  // to change both places.
  registry.add<ChestScript>("ChestScript");
  registry.add<PanelChestToOpenScript>("PanelChestToOpenScript");
  registry.add<PromoteDemotePanelScript>("PromoteDemotePanelScript");
  registry.add<RateScript>("RateScript");
  registerRewardsComponents(registry);
}

}  // namespace quorlin
