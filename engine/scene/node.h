// Nodes: the named tree of a scene. A node has a name, ordered children, an active flag, a
// rect transform and a colour, and carries components (images, texts, buttons, behaviours).
// Names are the contract between code and layout: code finds nodes by name and path.
//
// Rect transform: `position` is the node's pivot point relative to the parent's centre
// (x to the right, y up, reference canvas pixels), `size` its width and height (or the
// parent's size less `stretchInset` on each side when `stretch` is set), `pivot` 0..1 within
// its own rect, `scale` and `rotation` (degrees, counter-clockwise) around the pivot.
//
// A node owns its children and components. Destroying is deferred to the end of the frame
// (destroy) or immediate (destroyImmediate); see Scene. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {

class Component;
class Scene;

struct RectTransform {
  Vec2 position;
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 scale{1, 1};
  float rotation = 0;
  bool stretch = false;
  float stretchInset = 0;
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- Identity and tree ------------------------------------------------------------
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  Node* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  // The root of this node's tree.
  Node& root();

  std::size_t childCount() const { return children_.size(); }
  Node* child(std::size_t index) const;
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

  // A descendant by relative path of names ("Front/Top"); the first match at each step.
  // Nullptr when any step is missing.
  Node* find(std::string_view path) const;
  // The first descendant (depth first, in child order) with this name, or nullptr.
  Node* findDeep(std::string_view name) const;
  // "Root/Panel/Button" from the tree's root.
  std::string path() const;

  // Adds a child (last unless `index` is given) and returns it; it joins this node's scene.
  Node& addChild(std::unique_ptr<Node> child, int index = -1);
  Node& createChild(std::string name, int index = -1);
  // Moves this node under `parent` (last unless `index` is given), keeping its local
  // transform. Active state in the hierarchy follows the new parent. Moving a tree's root,
  // or moving a node under itself or one of its descendants, is refused (logged).
  void setParent(Node& parent, int index = -1);
  // Takes this node out of its parent; the caller owns it.
  std::unique_ptr<Node> detach();

  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();

  // --- Active state -----------------------------------------------------------------
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Enables or disables this node and, through it, its subtree (enable/disable notices).
  void setActive(bool active);

  // --- Transform and colour ---------------------------------------------------------
  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }
  Vec2 localPosition() const { return rect_.position; }
  void setLocalPosition(Vec2 p) { rect_.position = p; }
  // Position of the pivot in canvas coordinates (origin at the canvas centre, y up).
  Vec2 worldPosition() const;
  void setWorldPosition(Vec2 p);
  Vec2 size() const;  // resolved size (stretch applied)
  Vec2 worldScale() const;
  float worldRotation() const;
  Color color;

  // --- Components -------------------------------------------------------------------
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  Component& addComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    attach(std::move(component));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Removes and destroys one component (disable and destroy notices first).
  void removeComponent(Component& component);

  // Set while the node waits for deferred destruction.
  bool pendingDestroy() const { return pendingDestroy_; }
  // Expires when the node is destroyed (from its destroy notices on, even while its memory
  // lives to the end of the frame) or freed: weak references to nodes hold this.
  std::weak_ptr<void> lifetime();

 private:
  friend class Scene;
  friend struct LifecycleAccess;
  void attach(std::unique_ptr<Component> component);
  void setScene(Scene* scene);

  std::string name_;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_;
  bool active_ = true;
  bool pendingDestroy_ = false;
  std::shared_ptr<char> lifetime_;
  bool destroyed_ = false;
};

template <class T>
T* Node::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (auto& c : children_)
    if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto& c : children_) {
    auto more = c->getComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

}  // namespace engine
