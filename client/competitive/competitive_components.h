// Registers the competitive modes' components (arena, ladders, seasons, draft) with the
// layout reader by their type names.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerCompetitiveComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
