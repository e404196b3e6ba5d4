#include "engine/ui/node_ref.h"

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine::ui {
namespace {

// Its token expires when the node's components get their destroy notice (a destroyed node
// may stay in memory until the end of the frame) or, for a node that never woke, when the
// components are freed.
class Lifeline final : public Component {
 public:
  std::string typeName() const override { return "Lifeline"; }
  void onDestroy() override { token.reset(); }
  std::shared_ptr<char> token = std::make_shared<char>(0);
};

}  // namespace

NodeRef::NodeRef(Node& node) : node_(&node) {
  auto* line = node.getComponent<Lifeline>();
  if (!line) line = &node.addComponent<Lifeline>();
  alive_ = line->token;
  if (!line->token) node_ = nullptr;  // referred to after its destroy notice
}

}  // namespace engine::ui
