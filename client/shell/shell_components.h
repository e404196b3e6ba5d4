// Registers the shell's components with the layout reader by their type names:
// the notices' boxes, the lobby's page switcher, the settings panel and audio checkers, the
// tips, the counting label and the small screen pieces (small_components.h).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerShellComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
