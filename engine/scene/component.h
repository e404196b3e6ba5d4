// Components hang on nodes. Every component has the lifecycle
//   awake -> onEnable -> start -> update (each frame) -> onDisable -> onDestroy
// plus the application's pause and focus notices, and can run routines that it owns.
//
// Order: awake and onEnable run when the component first becomes active in the hierarchy
// (at load for active nodes, otherwise at the first activation); start runs once, before
// the component's first update; onEnable/onDisable run again on every re-activation and
// deactivation of the node or the component. Deactivating the node, and destroying the
// component, stop every routine the component started (disabling the component alone does
// not). Behaviours are the game's controllers; they are components with a type name that
// layouts attach.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "engine/core/routine.h"

namespace engine {

class Node;
class Scene;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node& node() const { return *node_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and its node active in the hierarchy.
  bool isActiveAndEnabled() const;

  // The type name layouts use ("Image", "GameScript"); registered with the layout reader.
  virtual std::string typeName() const = 0;
  // Fills `out` with the component's visible state for automation queries.
  virtual void describe(nlohmann::json& out) const;
  // The text the component shows (the "text" of its describe()), read on its own so that a
  // wait for a text costs no description per step; nullopt when it shows none.
  virtual std::optional<std::string> shownText() const { return std::nullopt; }

  // --- Routines ---------------------------------------------------------------------
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // --- Lifecycle hooks --------------------------------------------------------------
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool paused) {}
  virtual void onApplicationFocus(bool focused) {}

 private:
  friend class Node;
  friend class Scene;
  friend struct LifecycleAccess;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // between onEnable and onDisable
  bool destroyed_ = false;
  std::size_t liveIndex_ = 0;  // place in the scene's list of live components
};

// Base of the game's controllers; a component like any other.
class Behaviour : public Component {};

}  // namespace engine
