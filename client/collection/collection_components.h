// Registers the collection screens' component types (deck page) with the layout reader.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerCollectionComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
