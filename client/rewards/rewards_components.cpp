/*
 * Ties each reward component's type name to the way the registry creates it.
 */
#include "client/rewards/rewards_components.h"

#include "client/rewards/achiev_script.h"
#include "client/rewards/button_wheel_script.h"
#include "client/rewards/daily_script.h"
#include "client/rewards/mining_script.h"
#include "client/rewards/wheel_script.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerRewardsComponents(engine::ComponentRegistry& registry) {
  // DailyScript brings its own fromLayout function, while the others are added by type;
  // WheelScript, SpindIndexScript and MiningScript are registered under the name their typeName()
  // returns.
  registry.add("DailyScript", DailyScript::fromLayout);
  registry.add<ButtonWheelScript>("ButtonWheelScript");
  registry.add<WheelScript>("WheelScript");
  registry.add<SpindIndexScript>("SpindIndexScript");
  registry.add<AchievScript>("AchievScript");
  registry.add<AchievSingleScript>("AchievSingleScript");
  registry.add<MiningScript>("MiningScript");
}

}  // namespace quorlin
