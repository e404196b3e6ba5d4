/*
 * Implements small independent behaviours that each react to one or two engine callbacks. They
 * share no state with one another and reach the engine through its services or through components
 * on their own node. Where a service or component is looked up and may be absent, the code tests
 * for it first.
 */
#include "client/shell/small_components.h"

#include "engine/core/app.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/external_links.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_fields.h"

namespace quorlin {

void PersistentScript::start() {
  // A scene's root cannot move (the scene owns it); any node below it can.
  if (node().parent()) engine::scenes().dontDestroyOnLoad(node());
}

void QuitOnEscapeOrBack::update() {
  auto* events = engine::app().find<engine::ui::EventSystem>();
  if (events && events->keyPressed(engine::ui::Key::escape)) engine::app().quit();
}

void SecureKeysManager::awake() {
  // Without a SecureKeys service the component's own keys stay as they are and are handed over
  // instead, and the component then disables itself.
  const SecureKeys* configured = engine::app().find<SecureKeys>();
  if (configured) keys = configured->keys;
  engine::prefs().setProtectionKeys(keys);
  // Its work is done: outside a development build it takes no further part.
  if (!configured || !configured->developmentBuild) setEnabled(false);
}

std::unique_ptr<engine::Component> OnClickLoadSomething::fromLayout(
    const engine::ComponentEntry& entry) {
  engine::ui::checkKnownFields(entry, {"ResourceTypeToLoad", "ResourceToLoad"});
  auto loader = std::make_unique<OnClickLoadSomething>();
  // A layout entry without a type gets 0, so its button loads a scene.
  loader->ResourceTypeToLoad = engine::ui::intField(entry, "ResourceTypeToLoad", 0);
  loader->ResourceToLoad = engine::ui::stringField(entry, "ResourceToLoad", "");
  return loader;
}

// The click handler is attached here rather than in fromLayout, which builds the component before
// it can look up a button on its node.
void OnClickLoadSomething::awake() {
  if (auto* button = node().getComponent<engine::ui::Button>())
    button->onClick.add([this] { OnClick(); });
}

void OnClickLoadSomething::OnClick() {
  if (ResourceTypeToLoad == 0)
    engine::scenes().loadScene(ResourceToLoad);
  else if (ResourceTypeToLoad == 1)
    engine::externalLinks().open(ResourceToLoad);
}

// Together with onDisable this overwrites the image's raycastTarget on each change, so a value set
// elsewhere lasts only until the next one.
void IgnoreUiRaycastWhenInactive::onEnable() {
  if (auto* image = node().getComponent<engine::ui::Image>()) image->raycastTarget = true;
}

void IgnoreUiRaycastWhenInactive::onDisable() {
  if (auto* image = node().getComponent<engine::ui::Image>()) image->raycastTarget = false;
}

namespace Extension {

void SetTransparency(engine::Node* node, float alpha) {
  if (node) node->color.a = alpha;
}

}  // namespace Extension
}  // namespace quorlin
