// The lifecycle notices of components as nodes join, leave, activate and deactivate
// scenes. Internal to engine/scene; game code uses Node and Component.
#pragma once

namespace engine {
class Node;
class Component;
class Scene;
}  // namespace engine

namespace engine::lifecycle {

// Awake (once) and onEnable for every enabled component of the node's active subtree.
void activate(Node& node);
// onDisable for every live component of the subtree; their routines stop.
void deactivate(Node& node);
void activateComponent(Component& component);
void deactivateComponent(Component& component);
// onDisable (when live), routines stopped, onDestroy (when it woke).
void destroyComponent(Component& component);
// destroyComponent for the whole subtree, parents before children.
void destroySubtree(Node& node);
// Moves live bookkeeping of the subtree from one scene to another without notices.
void transfer(Node& node, Scene& from, Scene& to);

}  // namespace engine::lifecycle
