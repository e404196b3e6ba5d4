// Registers the crafting and encyclopedia screens' behaviours with the layout reader.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerCraftingComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
