#include "client/competitive/competitive_components.h"

#include "client/competitive/arena_script.h"
#include "client/competitive/ladder_arena_item_script.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerCompetitiveComponents(engine::ComponentRegistry& registry) {
  registry.add<ArenaScript>("ArenaScript");
  registry.add<TimerTournament>("TimerTournament");
  registry.add<LadderArenaItemScript>("LadderArenaItemScript");
}

}  // namespace quorlin
