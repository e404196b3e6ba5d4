/*
 * Holds two scenes, the active one and a persistent one, and drives both from the app's frame
 * hooks. loadScene() and loadSceneAsync() only note a wish; endOfFrame() carries it out, after due
 * nodes are destroyed. Both ways of loading get a whole tree from buildTree() and hand it to
 * switchTo(), which drops the old scene before the new tree joins. Since the tree is complete by
 * then, a LayoutError while building leaves the active scene in place.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/scene/layout.h"

namespace engine {
namespace {
constexpr int kBackgroundLoadFrames = 2;  // frames an async load takes before it switches
}

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  App& a = App::current();
  hooks_.push_back(a.onFrame(FramePhase::update, [this](double) { updatePhase(); }));
  hooks_.push_back(a.onFrame(FramePhase::endOfFrame, [this](double) { endOfFrame(); }));
  notices_.push_back(a.onPause([this](bool p) { notifyPause(p); }));
  notices_.push_back(a.onFocus([this](bool f) { notifyFocus(f); }));
  wakeSource_ = a.addWakeSource([this]() -> std::optional<double> {
    // A load, or components about to start (and maybe start routines), want a frame now.
    if (pendingLoad_ || asyncLoad_ || persistent_->hasPendingStarts() ||
        (active_ && active_->hasPendingStarts()))
      return App::current().time();
    // The earlier due time of the two scenes counts: 5.0 in the persistent and 3.5 in the active
    // one give 3.5. With nothing queued the result is nullopt.
    std::optional<double> next = persistent_->nextDestroyTime();
    if (active_)
      if (auto t = active_->nextDestroyTime(); t && (!next || *t < *next)) next = t;
    return next;
  });
}

SceneManager::~SceneManager() {
  App& a = App::current();
  // The callbacks hold `this`, so they are unregistered before the scenes go.
  for (int h : hooks_) a.removeFrameHook(h);
  for (int n : notices_) a.removeNoticeListener(n);
  a.removeWakeSource(wakeSource_);
  active_.reset();
  persistent_.reset();
}

void SceneManager::setSetup(std::string sceneName, SceneSetup setup) {
  for (auto& [n, s] : setups_)
    if (n == sceneName) {
      s = std::move(setup);
      return;
    }
  setups_.emplace_back(std::move(sceneName), std::move(setup));
}

void SceneManager::loadScene(std::string_view name) { pendingLoad_ = std::string(name); }

std::shared_ptr<const SceneManager::AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
  // Whoever waits on the old handle shares this object and sees the failure, though the manager
  // drops its own pointer next.
  if (asyncLoad_) asyncLoad_->failed = true;
  asyncLoad_ = std::make_shared<AsyncLoad>();
  asyncLoad_->name = std::string(name);
  asyncTree_.reset();
  asyncFrames_ = 0;
  return asyncLoad_;
}

void SceneManager::reloadActive() {
  if (active_) loadScene(active_->name());
}

void SceneManager::loadNow(std::string_view name) {
  auto tree = buildTree(name);
  switchTo(std::string(name), std::move(tree));
}

std::string SceneManager::activeName() const { return active_ ? active_->name() : std::string(); }

std::unique_ptr<Node> SceneManager::buildTree(std::string_view name) {
  auto tree = App::current().get<LayoutLibrary>().build(name);
  for (auto& [n, setup] : setups_)
    if (n == name) setup(*tree);
  return tree;
}

void SceneManager::switchTo(std::string name, std::unique_ptr<Node> tree) {
  // The old scene's components hear they go before the new ones wake.
  active_.reset();
  active_ = std::make_unique<Scene>(name);
  log::info("scene \"{}\" loaded", name);
  active_->root().addChild(std::move(tree));
}

void SceneManager::dontDestroyOnLoad(Node& node) { node.setParent(persistent_->root()); }

Node& SceneManager::persistentRoot() { return persistent_->root(); }

Node* SceneManager::find(std::string_view path) {
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    if (Node* n = s->root().find(path)) return n;
    // Otherwise the first name may stand anywhere in the scene: "GamingBoard/5".
    auto slash = path.find('/');
    // For "GamingBoard/5" the slash is at 11: findDeep() looks for "GamingBoard" and find()
    // follows "5" from there. Without a slash, substr() yields the whole path and the node found
    // is the answer.
    if (Node* first = s->root().findDeep(path.substr(0, slash))) {
      if (slash == std::string_view::npos) return first;
      if (Node* n = first->find(path.substr(slash + 1))) return n;
    }
  }
  return nullptr;
}

void SceneManager::updatePhase() {
  persistent_->update();
  if (active_) active_->update();
}

void SceneManager::notifyPause(bool paused) {
  persistent_->notifyPause(paused);
  if (active_) active_->notifyPause(paused);
}

void SceneManager::notifyFocus(bool focused) {
  persistent_->notifyFocus(focused);
  if (active_) active_->notifyFocus(focused);
}

void SceneManager::endOfFrame() {
  double now = App::current().time();
  persistent_->collectDestroyed(now);
  if (active_) active_->collectDestroyed(now);

  if (asyncLoad_) {
    try {
      if (!asyncTree_) asyncTree_ = buildTree(asyncLoad_->name);
      ++asyncFrames_;
      // With two frames, progress reads 0.5 after the first and 1 after the second, which also
      // switches.
      asyncLoad_->progress = std::min(1.f, asyncFrames_ / float(kBackgroundLoadFrames));
      if (asyncFrames_ >= kBackgroundLoadFrames) {
        // Taken out of the member first, so that a loadSceneAsync() call made while the scenes
        // switch starts afresh and does not mark this handle failed.
        auto load = std::move(asyncLoad_);
        switchTo(load->name, std::move(asyncTree_));
        load->done = true;
      }
    } catch (const LayoutError& e) {
      log::error("background load of \"{}\" failed: {}", asyncLoad_->name, e.what());
      asyncLoad_->failed = true;
      asyncLoad_.reset();
    }
  }
  if (pendingLoad_) {
    std::string name = std::move(*pendingLoad_);
    // Cleared before loading, so that a loadScene() call made while the scenes switch is kept for
    // the end of the next frame.
    pendingLoad_.reset();
    try {
      loadNow(name);
    } catch (const LayoutError& e) {
      log::error("loading scene \"{}\" failed: {}", name, e.what());
    }
  }
}

}  // namespace engine
