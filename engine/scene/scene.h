// A scene: one tree of nodes under a root, with the bookkeeping of the lifecycle: the live
// components that get update(), those waiting for start(), and deferred destruction.
// The SceneManager owns the active scene and a persistent root whose nodes survive loads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Node& root() { return *root_; }

  // Destroys `node` (with its subtree) at the end of the current frame, or after `delay`
  // seconds of engine time. Idempotent.
  void destroy(Node& node, double delay = 0);
  // Destroys at once: disable and destroy notices, then the nodes are freed.
  void destroyImmediate(Node& node);

  // Runs start() of components that became live, then update() of every live component.
  void update();
  // Frees nodes whose destruction is due at `time`.
  void collectDestroyed(double time);
  std::optional<double> nextDestroyTime() const;

  void notifyPause(bool paused);
  void notifyFocus(bool focused);

  std::size_t liveCount() const { return live_.size(); }
  // Components that became live and wait for their start() in the next update.
  bool hasPendingStarts() const { return !toStart_.empty(); }

  // Lifecycle bookkeeping, called by Node and Component.
  void componentBecameActive(Component& c);
  void componentBecameInactive(Component& c);
  void componentDestroyed(Component& c);
  // Keeps memory of something taken out of the tree alive until the end of the frame, so a
  // loop that is running over components never meets a freed one.
  void keepUntilEndOfFrame(std::unique_ptr<Node> node);
  void keepUntilEndOfFrame(std::unique_ptr<Component> component);

 private:
  std::string name_;
  std::unique_ptr<Node> root_;
  std::vector<Component*> live_;
  std::vector<Component*> toStart_;
  struct DelayedDestroy {
    Node* node;
    double due;
  };
  std::vector<DelayedDestroy> destroyQueue_;
  std::vector<std::unique_ptr<Node>> graveyardNodes_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
};

}  // namespace engine
