/*
 * Runs the per-frame life of one node tree. Components that turn active or inactive are reported
 * here, which keeps live_ and toStart_ current for update(). Nodes marked by destroy() wait in a
 * queue until collectDestroyed() takes out those that are due. What leaves the tree rests in the
 * graveyards until that call ends, so it must come after the frame's last loop over components.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/scene/lifecycle.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)), root_(std::make_unique<Node>(name_)) {
  root_->scene_ = this;
}

Scene::~Scene() {
  // Unloading a scene tells every component it goes, then frees the tree.
  lifecycle::destroySubtree(*root_);
  root_.reset();
  graveyardNodes_.clear();
  graveyardComponents_.clear();
}

void Scene::destroy(Node& node, double delay) {
  // The first request wins: a second call, even with a shorter delay, changes nothing. The root
  // goes only with the scene itself.
  if (node.pendingDestroy_ || &node == root_.get()) return;
  node.pendingDestroy_ = true;
  double due = (App::exists() ? App::current().time() : 0) + (delay > 0 ? delay : 0);
  destroyQueue_.push_back({&node, due});
}

void Scene::destroyImmediate(Node& node) {
  if (&node == root_.get() || !node.parent()) return;
  // Drop queued destructions of this subtree: their nodes are about to go.
  std::erase_if(destroyQueue_, [&](const DelayedDestroy& d) {
    // Walks up from the queued node, so an entry for a child deep inside the subtree is dropped as
    // well.
    for (const Node* n = d.node; n; n = n->parent())
      if (n == &node) return true;
    return false;
  });
  lifecycle::destroySubtree(node);
  auto& siblings = node.parent()->children_;
  auto it =
      std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &node; });
  if (it == siblings.end()) return;
  std::unique_ptr<Node> owned = std::move(*it);
  siblings.erase(it);
  owned->parent_ = nullptr;
  keepUntilEndOfFrame(std::move(owned));
}

void Scene::update() {
  if (!toStart_.empty()) {
    std::vector<Component*> starting;
    // Swapping empties toStart_ before any start() runs, so components that wake during the loop
    // queue up for the next update.
    starting.swap(toStart_);
    for (Component* c : starting) {
      // A component disabled and enabled again before its start stands in the list twice; started_
      // lets it start once.
      if (c->live_ && !c->started_) {
        c->started_ = true;
        c->start();
      }
    }
  }
  // A snapshot: update() may enable, disable or destroy others. Destroyed memory stays
  // alive until the end of the frame, and the live flag says who still runs.
  std::vector<Component*> running = live_;
  for (Component* c : running)
    if (c->live_ && c->started_) c->update();
}

void Scene::collectDestroyed(double time) {
  for (std::size_t i = 0; i < destroyQueue_.size();) {
    if (destroyQueue_[i].due <= time + 1e-9) {
      Node* node = destroyQueue_[i].node;
      destroyQueue_.erase(destroyQueue_.begin() + i);
      destroyImmediate(*node);
      i = 0;  // destroyImmediate may have pruned the queue
    } else {
      ++i;
    }
  }
  graveyardNodes_.clear();
  graveyardComponents_.clear();
}

std::optional<double> Scene::nextDestroyTime() const {
  std::optional<double> next;
  for (auto& d : destroyQueue_)
    if (!next || d.due < *next) next = d.due;
  return next;
}

void Scene::notifyPause(bool paused) {
  std::vector<Component*> running = live_;
  for (Component* c : running)
    if (c->live_) c->onApplicationPause(paused);
}

void Scene::notifyFocus(bool focused) {
  std::vector<Component*> running = live_;
  for (Component* c : running)
    if (c->live_) c->onApplicationFocus(focused);
}

void Scene::componentBecameActive(Component& c) {
  c.liveIndex_ = live_.size();
  live_.push_back(&c);
  if (!c.started_) toStart_.push_back(&c);
}

void Scene::componentBecameInactive(Component& c) {
  std::size_t i = c.liveIndex_;
  // A stale index points past the end or at another component, so a repeated call does nothing.
  if (i >= live_.size() || live_[i] != &c) return;
  // Fills the gap with the last entry: removing A from [A, B, C] leaves [C, B], with C's index now
  // 0. This avoids shifting the list, but changes the update order.
  live_[i] = live_.back();
  live_[i]->liveIndex_ = i;
  live_.pop_back();
}

void Scene::componentDestroyed(Component& c) {
  componentBecameInactive(c);
  std::erase(toStart_, &c);
}

void Scene::keepUntilEndOfFrame(std::unique_ptr<Node> node) {
  graveyardNodes_.push_back(std::move(node));
}

void Scene::keepUntilEndOfFrame(std::unique_ptr<Component> component) {
  graveyardComponents_.push_back(std::move(component));
}

}  // namespace engine
