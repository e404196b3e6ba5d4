#include "engine/ui/node_ref.h"

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine::ui {
namespace {

// Lives exactly as long as its node's components; its token expires with it.
class Lifeline final : public Component {
 public:
  std::string typeName() const override { return "Lifeline"; }
  std::shared_ptr<char> token = std::make_shared<char>(0);
};

}  // namespace

NodeRef::NodeRef(Node& node) : node_(&node) {
  auto* line = node.getComponent<Lifeline>();
  if (!line) line = &node.addComponent<Lifeline>();
  alive_ = line->token;
}

}  // namespace engine::ui
