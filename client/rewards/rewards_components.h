// Registers the rewards' component types (daily prize, wheel, achievements, mine).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerRewardsComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
