// Looking up the named objects a screen controller works with: the names are the contract
// between code and layout, so a missing one is logged as an error naming the screen, and the
// controller skips what it cannot reach instead of failing.
#pragma once

#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace quorlin {

// `root` itself when it carries the name, else the first descendant with it.
inline engine::Node* needNode(engine::Node& root, std::string_view name, std::string_view screen) {
  if (root.name() == name) return &root;
  engine::Node* n = root.findDeep(name);
  if (!n) engine::log::error("{}: the layout has no \"{}\"", screen, name);
  return n;
}

template <class T>
T* needComponent(engine::Node& root, std::string_view name, std::string_view screen) {
  engine::Node* n = needNode(root, name, screen);
  if (!n) return nullptr;
  T* c = n->getComponent<T>();
  if (!c) engine::log::error("{}: \"{}\" lacks its component", screen, name);
  return c;
}

}  // namespace quorlin
