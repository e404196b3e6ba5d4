/*
 * Fills the component registry with the classes of the arena, the ladders and the season timer,
 * each under a text key.
 */
#include "client/competitive/competitive_components.h"

#include "client/competitive/arena_script.h"
#include "client/competitive/ladder_arena_item_script.h"
#include "client/competitive/ladder_scripts.h"
#include "client/competitive/season_timer_script.h"
#include "engine/scene/layout.h"

namespace quorlin {

// The compiler cannot check a key against its class, so a new component needs its own line here,
// and renaming one means changing the class and the key together.
void registerCompetitiveComponents(engine::ComponentRegistry& registry) {
  registry.add<ArenaScript>("ArenaScript");
  registry.add<TimerTournament>("TimerTournament");
  registry.add<LadderArenaItemScript>("LadderArenaItemScript");
  registry.add<LadderScript>("LadderScript");
  registry.add<LadderItemScript>("LadderItemScript");
  registry.add<LadderCountryScript>("LadderCountryScript");
  registry.add<LadderItemCountryScript>("LadderItemCountryScript");
  registry.add<PlayerStatScript>("PlayerStatScript");
  registry.add<LaddersPanelScript>("LaddersPanelScript");
  registry.add<FBPanelScript>("FBPanelScript");
  registry.add<SeasonTimerScript>("SeasonTimerScript");
  registry.add<TimerSeason>("TimerSeason");
}

}  // namespace quorlin
