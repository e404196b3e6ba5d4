// Registers the lobby's components with the layout reader by their type names.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerLobbyComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
