/*
 * Runs the notices of components and keeps the flags that decide which are due. Node calls the
 * lifecycle functions when a tree joins or leaves a scene, is switched on or off, or moves; they
 * forward to LifecycleAccess, which walks the subtree. Component::setEnabled enters the same steps
 * for a single component. A flag changes before its notice runs, so a notice that calls back into
 * this code does not trigger itself again.
 */
#include "engine/scene/lifecycle.h"

#include "engine/core/app.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

// Node names this struct as a friend, which gives it access to destroyed_ and lifetime_.
struct LifecycleAccess {
  // awake does not depend on enabled_: a disabled component on an active node still wakes, and its
  // onEnable waits until it is enabled.
  static void activateComponent(Component& c) {
    Node& n = c.node();
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
      // awake may have turned the node off or removed the component's chance to run.
      if (!n.activeInHierarchy() || !n.scene()) return;
    }
    // Tested after awake, which may have disabled the component or, by switching the node off and
    // on, already made it live.
    if (c.enabled_ && !c.live_ && !c.destroyed_) {
      c.live_ = true;
      n.scene()->componentBecameActive(c);
      c.onEnable();
    }
  }

  static void deactivateComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    if (Scene* s = c.node().scene()) s->componentBecameInactive(c);
    c.onDisable();
  }

  static void destroyComponent(Component& c) {
    if (c.destroyed_) return;
    deactivateComponent(c);
    // Stops what onDisable may have started. With destroyed_ set on the next line, startRoutine
    // refuses new routines during onDestroy.
    c.stopAllRoutines();
    c.destroyed_ = true;
    // A component that never woke gets no onDestroy.
    if (c.awoken_) c.onDestroy();
    c.stopAllRoutines();  // onDestroy must not leave routines behind
    if (Scene* s = c.node().scene()) s->componentDestroyed(c);
  }

  static void activate(Node& node) {
    if (!node.activeSelf()) return;
    // Components first, then children; indexes are re-checked since notices may change
    // the tree.
    for (std::size_t i = 0; i < node.components().size(); ++i) {
      if (!node.activeInHierarchy() || !node.scene()) return;
      activateComponent(*node.components()[i]);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
      if (!node.activeInHierarchy() || !node.scene()) return;
      activate(*node.child(i));
    }
  }

  static void deactivate(Node& node) {
    for (std::size_t i = 0; i < node.components().size(); ++i) {
      Component& c = *node.components()[i];
      if (c.live_) {
        deactivateComponent(c);
        // Switching a node off ends the routines of its live components, whereas setEnabled(false)
        // on a component leaves them running.
        c.stopAllRoutines();
      }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) deactivate(*node.child(i));
  }

  static void destroySubtree(Node& node) {
    // Marked before the notices, so weak references from lifetime() have expired by then and
    // lifetime() cannot create a new token.
    node.destroyed_ = true;
    node.lifetime_.reset();
    for (std::size_t i = 0; i < node.components().size(); ++i)
      destroyComponent(*node.components()[i]);
    for (std::size_t i = 0; i < node.childCount(); ++i) destroySubtree(*node.child(i));
  }

  // Leaves live_ and the nodes' scene pointers alone; the caller sets the new scene afterwards.
  static void transfer(Node& node, Scene& from, Scene& to) {
    for (auto& c : node.components()) {
      if (c->live_) {
        from.componentBecameInactive(*c);
        to.componentBecameActive(*c);
      }
    }
    for (auto& child : node.children()) transfer(*child, from, to);
  }
};

namespace lifecycle {
void activate(Node& node) { LifecycleAccess::activate(node); }
void deactivate(Node& node) { LifecycleAccess::deactivate(node); }
void activateComponent(Component& c) { LifecycleAccess::activateComponent(c); }
void deactivateComponent(Component& c) { LifecycleAccess::deactivateComponent(c); }
void destroyComponent(Component& c) { LifecycleAccess::destroyComponent(c); }
void destroySubtree(Node& node) { LifecycleAccess::destroySubtree(node); }
void transfer(Node& node, Scene& from, Scene& to) { LifecycleAccess::transfer(node, from, to); }
}  // namespace lifecycle

Component::~Component() {
  // A component freed without going through its scene (a tree that never joined one)
  // still must not leave routines behind.
  if (App::exists()) App::current().routines().stopAll(this);
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Outside an active scene tree just the flag is stored; activateComponent reads it when the node
  // becomes active.
  if (!node_ || !node_->scene() || !node_->activeInHierarchy()) return;
  if (enabled)
    LifecycleAccess::activateComponent(*this);
  else
    LifecycleAccess::deactivateComponent(*this);
}

// Looks at flags alone, so it can be true in a tree that belongs to no scene.
bool Component::isActiveAndEnabled() const {
  return enabled_ && node_ && node_->activeInHierarchy();
}

void Component::describe(nlohmann::json&) const {}

RoutineId Component::startRoutine(Routine routine) {
  // A destroyed component gets an empty id and the routine is dropped. Otherwise `this` is passed
  // as owner, the key by which stopAllRoutines finds it.
  if (destroyed_) return {};
  return App::current().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineId id) { App::current().routines().stop(id); }

void Component::stopAllRoutines() {
  if (App::exists()) App::current().routines().stopAll(this);
}

}  // namespace engine
