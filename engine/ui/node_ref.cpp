/*
 * Takes the node's address together with its lifetime token, so get() can check.
 */
#include "engine/ui/node_ref.h"

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine::ui {

NodeRef::NodeRef(Node& node) : node_(&node), alive_(node.lifetime()) {}

}  // namespace engine::ui
