// The scene manager: loads scenes by name from their layouts, in the foreground (at the end
// of the current frame, as a loaded scene replaces the old one whole) or in the background
// (the new scene is built over a few frames and then takes over), reloads the active scene,
// and keeps persistent nodes that survive every load. Provided to the App as a service; it
// runs the update phase of the active scene and of the persistent nodes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/scene/scene.h"

namespace engine {

class LayoutLibrary;

class SceneManager : public Service {
 public:
  SceneManager();
  ~SceneManager() override;

  // Called after a scene's tree is built and before it joins the scene (before anything
  // wakes): the game adds what layouts cannot hold. Keyed by scene name; optional.
  using SceneSetup = std::function<void(Node& tree)>;
  void setSetup(std::string sceneName, SceneSetup setup);

  // Asks for scene `name` to replace the active one at the end of this frame.
  void loadScene(std::string_view name);
  // Loads in the background; the switch happens a few frames later. The handle reports
  // progress (0..1) and completion; a scene whose layout is broken is logged, the active
  // scene stays and the handle reports `failed` (so a routine waiting for `done` can stop
  // waiting). A later loadSceneAsync replaces a load still under way, which then fails.
  struct AsyncLoad {
    std::string name;
    float progress = 0;
    bool done = false;
    bool failed = false;
  };
  std::shared_ptr<const AsyncLoad> loadSceneAsync(std::string_view name);
  void reloadActive();
  // Loads at once (start-up and tests); the old scene is destroyed first. Throws
  // LayoutError when the scene's layout is broken (the old scene is kept then).
  void loadNow(std::string_view name);
  // Tells persistent and active components of the app's pause and focus notices.
  void notifyPause(bool paused);
  void notifyFocus(bool focused);

  Scene* active() { return active_.get(); }
  std::string activeName() const;

  // Moves the node (a root-level node of the active scene) under the persistent root.
  void dontDestroyOnLoad(Node& node);
  Node& persistentRoot();

  // Finds a node by path from the active scene's root, then the persistent root
  // ("Canvas/PanelLoading"); failing that, the path's first name is looked for anywhere in
  // the scene and the rest followed from there ("GamingBoard/5").
  Node* find(std::string_view path);

  // Called once per frame by the App (update phase, end of frame).
  void updatePhase();
  void endOfFrame();

 private:
  std::unique_ptr<Node> buildTree(std::string_view name);
  void switchTo(std::string name, std::unique_ptr<Node> tree);

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::optional<std::string> pendingLoad_;
  std::shared_ptr<AsyncLoad> asyncLoad_;
  std::unique_ptr<Node> asyncTree_;
  int asyncFrames_ = 0;
  std::vector<std::pair<std::string, SceneSetup>> setups_;
  std::vector<int> hooks_;
  std::vector<int> notices_;
  int wakeSource_ = 0;
};

inline SceneManager& scenes() { return app().get<SceneManager>(); }

}  // namespace engine
