// A weak reference to a node: get() gives the node while it lives and nullptr once it has
// been freed. Tweens, animations and the pointer event system hold nodes this way, so a
// node destroyed in the middle of a tween or a drag is simply dropped, never touched.
//
// The node counts as gone from its destroy notice on (destroyImmediate too, although the
// memory lives until the end of the frame), or once freed if it never joined a scene
// (Node::lifetime). Main thread only.
#pragma once

#include <memory>

namespace engine {
class Node;
}

namespace engine::ui {

class NodeRef {
 public:
  NodeRef() = default;
  explicit NodeRef(Node& node);

  Node* get() const { return alive_.expired() ? nullptr : node_; }
  explicit operator bool() const { return get() != nullptr; }
  // Compares the referenced address; a freed node compares equal to nothing live.
  bool is(const Node& node) const { return get() == &node; }

 private:
  Node* node_ = nullptr;
  std::weak_ptr<void> alive_;
};

}  // namespace engine::ui
