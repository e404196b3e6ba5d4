/*
 * Implements the node tree: ownership, lookup, moving, the active state and transforms. Changes to
 * the tree or to active_ compare whether the node was live, meaning in a scene with itself and its
 * ancestors active, with whether it is live afterwards, and call lifecycle for the difference. The
 * order of pointer updates and notices matters, because notices run component code that may look
 * at the tree. World transforms are computed on request by walking up the parents, so nothing is
 * cached or needs refreshing.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children and components go with the node. Their notices ran already when the node was
  // destroyed through its scene; here only the memory is freed.
  children_.clear();
  // Covers a node freed while scene_ is still set: the scene hears of the component before its
  // memory goes.
  for (auto& c : components_)
    if (scene_) scene_->componentDestroyed(*c);
  components_.clear();
}

// The token is made on first request and its value is never read; it exists to expire. After
// destruction the result is empty, which counts as expired.
std::weak_ptr<void> Node::lifetime() {
  if (!lifetime_ && !destroyed_) lifetime_ = std::make_shared<char>(0);
  return lifetime_;
}

Node& Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

Node* Node::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// "Front/Top" looks for "Front", then for "Top" below it. Empty parts are skipped, so
// "/Front//Top/" finds the same node and an empty path returns this node. There is no
// backtracking: if the first "Front" lacks "Top", a second "Front" is not tried.
Node* Node::find(std::string_view path) const {
  const Node* at = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Node*>(at);
}

// Tests a child before that child's own subtree and does not test this node itself.
Node* Node::findDeep(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Node* n = c->findDeep(name)) return n;
  }
  return nullptr;
}

std::string Node::path() const {
  // The scene's root is left out, so a node right below it has just its own name as path.
  if (!parent_ || (scene_ && parent_ == &scene_->root())) return name_;
  return parent_->path() + "/" + name_;
}

Node& Node::addChild(std::unique_ptr<Node> child, int index) {
  Node& ref = *child;
  child->parent_ = this;
  if (index < 0 || static_cast<std::size_t>(index) > children_.size())
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
  // The scene is set through the whole subtree before activation, since activate stops at a node
  // without one. An index equal to the child count appends.
  if (scene_) {
    ref.setScene(scene_);
    if (ref.activeInHierarchy()) lifecycle::activate(ref);
  }
  return ref;
}

Node& Node::createChild(std::string name, int index) {
  return addChild(std::make_unique<Node>(std::move(name)), index);
}

std::unique_ptr<Node> Node::detach() {
  if (!parent_) return nullptr;
  // Notices run first, while the node still has its parent and scene.
  if (scene_ && activeInHierarchy()) lifecycle::deactivate(*this);
  auto& siblings = parent_->children_;
  auto it =
      std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  setScene(nullptr);
  return self;
}

void Node::setParent(Node& parent, int index) {
  // A root has no parent that owns it, and a node moved into its own subtree would leave
  // the tree as a loop: both are refused, the tree stays as it is.
  if (!parent_) {
    log::error("setParent: {} is the root of its tree and cannot move", path());
    return;
  }
  for (const Node* n = &parent; n; n = n->parent_) {
    if (n == this) {
      log::error("setParent: {} cannot move under {}, which lies inside it", path(), parent.path());
      return;
    }
  }
  // Under the same parent this is a plain reorder without notices, and a negative index leaves the
  // node where it is.
  if (&parent == parent_) {
    if (index >= 0) setSiblingIndex(index);
    return;
  }
  // Must be read before the move, because activeInHierarchy follows parent_.
  const bool wasLive = scene_ && activeInHierarchy();
  Scene* oldScene = scene_;
  // Take the node out without notices; they are decided once it stands in its new place.
  auto& siblings = parent_->children_;
  auto it =
      std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  auto& target = parent.children_;
  if (index < 0 || static_cast<std::size_t>(index) > target.size())
    target.push_back(std::move(self));
  else
    target.insert(target.begin() + index, std::move(self));
  parent_ = &parent;
  const bool nowLive = parent.scene_ && activeInHierarchy();
  if (wasLive && !nowLive) {
    // Notices run while the node still counts as part of its old scene.
    Scene* newScene = parent.scene_;
    scene_ = oldScene;
    // parent_ already points to the new parent here, so onDisable finds the old scene but the new
    // ancestors.
    lifecycle::deactivate(*this);
    setScene(newScene);
  } else if (wasLive && nowLive && oldScene != parent.scene_) {
    // Live in both scenes: the bookkeeping moves over and components get no onDisable or onEnable.
    lifecycle::transfer(*this, *oldScene, *parent.scene_);
    setScene(parent.scene_);
  } else {
    // Covers a node that stays live in the same scene, one that stays inactive, and one that
    // becomes live, which alone needs notices.
    setScene(parent.scene_);
    if (!wasLive && nowLive) lifecycle::activate(*this);
  }
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  int from = siblingIndex();
  // `to` is the final position, counted after removal: moving A in A,B,C,D to 2 leaves B,C,D, and
  // inserting at 2 gives B,C,A,D. An index of 99 becomes 3.
  int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
  if (from == to) return;
  auto self = std::move(s[from]);
  s.erase(s.begin() + from);
  s.insert(s.begin() + to, std::move(self));
}

void Node::setAsLastSibling() {
  if (parent_) setSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

// Deactivation runs before the flag is cleared, so onDisable still sees an active node. Activation
// needs the flag first, as activate returns at once for a node that is off. Under an inactive
// parent just the flag changes.
void Node::setActive(bool active) {
  if (active_ == active) return;
  if (!active) {
    const bool wasLive = scene_ && activeInHierarchy();
    if (wasLive) lifecycle::deactivate(*this);
    active_ = false;
  } else {
    active_ = true;
    if (scene_ && activeInHierarchy()) lifecycle::activate(*this);
  }
}

Vec2 Node::size() const {
  if (rect_.stretch && parent_) {
    // With a parent of 900x900 and an inset of 20 the result is 860x860; an inset of 500 would
    // give -100 and is held at 0. A root ignores stretch and uses its own size.
    Vec2 p = parent_->size();
    return {std::max(0.f, p.x - 2 * rect_.stretchInset),
            std::max(0.f, p.y - 2 * rect_.stretchInset)};
  }
  return rect_.size;
}

Vec2 Node::worldPosition() const {
  if (!parent_) return rect_.position;
  // The parent's pivot point plus the parent's rotation and scale applied to our offset,
  // measured from the parent's centre.
  const Node& p = *parent_;
  // Example: a parent at world (100, 0), size 200x100, pivot (0, 0.5), scale 2, rotated 90
  // degrees, and a child at (10, 0). Pivot to centre is (100, 0), the offset (110, 0), scaled
  // (220, 0), rotated (0, 220), so the child stands at (100, 220).
  Vec2 ps = p.size();
  Vec2 fromPivotToCentre{(0.5f - p.rect_.pivot.x) * ps.x, (0.5f - p.rect_.pivot.y) * ps.y};
  Vec2 offset = fromPivotToCentre + rect_.position;
  Vec2 scale = p.worldScale();
  offset = {offset.x * scale.x, offset.y * scale.y};
  float angle = p.worldRotation() * 3.14159265358979f / 180.f;
  float c = std::cos(angle), s = std::sin(angle);
  Vec2 rotated{offset.x * c - offset.y * s, offset.x * s + offset.y * c};
  return p.worldPosition() + rotated;
}

void Node::setWorldPosition(Vec2 world) {
  if (!parent_) {
    rect_.position = world;
    return;
  }
  const Node& p = *parent_;
  // Undoes worldPosition's steps in reverse order: subtract the parent's position, rotate back,
  // divide by the scale, take off the pivot offset. A change to one method needs the matching
  // change in the other.
  Vec2 d = world - p.worldPosition();
  float angle = -p.worldRotation() * 3.14159265358979f / 180.f;
  float c = std::cos(angle), s = std::sin(angle);
  Vec2 unrotated{d.x * c - d.y * s, d.x * s + d.y * c};
  Vec2 scale = p.worldScale();
  // A scale of 0 puts every local position at the same world coordinate, so that axis cannot be
  // recovered and uses 0 instead of dividing by zero.
  Vec2 local{scale.x != 0 ? unrotated.x / scale.x : 0, scale.y != 0 ? unrotated.y / scale.y : 0};
  Vec2 ps = p.size();
  Vec2 fromPivotToCentre{(0.5f - p.rect_.pivot.x) * ps.x, (0.5f - p.rect_.pivot.y) * ps.y};
  rect_.position = local - fromPivotToCentre;
}

// Scales multiply axis by axis and rotation is not considered, so an unevenly scaled, rotated
// parent causes no skew.
Vec2 Node::worldScale() const {
  Vec2 s = rect_.scale;
  for (const Node* n = parent_; n; n = n->parent_)
    s = {s.x * n->rect_.scale.x, s.y * n->rect_.scale.y};
  return s;
}

// Degrees are added without wrapping: 270 under 180 gives 450.
float Node::worldRotation() const {
  float r = rect_.rotation;
  for (const Node* n = parent_; n; n = n->parent_) r += n->rect_.rotation;
  return r;
}

void Node::attach(std::unique_ptr<Component> component) {
  // Set before activation, which reaches the scene through the component's node. The component is
  // also stored first, so awake can find it with getComponent.
  component->node_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  if (scene_ && activeInHierarchy()) lifecycle::activateComponent(ref);
}

void Node::removeComponent(Component& component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](auto& c) { return c.get() == &component; });
  if (it == components_.end()) return;
  // Notices run while the component is still in the list, so onDestroy can use its node and
  // siblings.
  lifecycle::destroyComponent(component);
  std::unique_ptr<Component> owned = std::move(*it);
  components_.erase(it);
  // Without a scene the component is freed when this method returns.
  if (scene_) scene_->keepUntilEndOfFrame(std::move(owned));
}

// Changes pointers alone; notices and the scene's bookkeeping are the caller's task.
void Node::setScene(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->setScene(scene);
}

}  // namespace engine
