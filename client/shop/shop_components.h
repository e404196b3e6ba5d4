// Registers the shop's component types with the layout reader.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerShopComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
