// Registers the shell's components with the layout reader by their type names:
// "GenericAlertScript".
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerShellComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
