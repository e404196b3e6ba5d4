/*
 * Creates the alert panel, fills it and removes it on a tap of its button. ShowCustomAlert writes
 * the texts through pointers that awake looks up, so awake must have run before CreateAlert for
 * them to appear.
 */
#include "client/shell/generic_alert_script.h"

#include "client/server/screen_refs.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {
constexpr std::string_view kScreen = "PanelAlert";
}

void GenericAlertScript::awake() {
  title_ = needComponent<engine::ui::Text>(node(), "Title", kScreen);
  content_ = needComponent<engine::ui::Text>(node(), "Text", kScreen);
  // The button lies in this node's own tree and goes away with it, which keeps the captured
  // pointer valid for as long as it can be tapped.
  if (auto* ok = needComponent<engine::ui::Button>(node(), "ButtonOk", kScreen))
    ok->onClick.add([this] { DestroyMe(); });
}

void GenericAlertScript::CreateAlert(std::string_view title, std::string_view content) {
  // Each label is tested separately: with one missing from the layout, the other is still filled.
  if (title_) title_->text = std::string(title);
  if (content_) content_->text = std::string(content);
}

void GenericAlertScript::DestroyMe() {
  if (engine::Scene* scene = node().scene()) scene->destroy(node());
}

namespace Utils {

GenericAlertScript* ShowCustomAlert(std::string_view title, std::string_view text) {
  engine::Node* canvas = engine::scenes().find("Canvas");
  if (!canvas) {
    engine::log::error("ShowCustomAlert: the screen has no \"Canvas\" for \"{}\"", title);
    return nullptr;
  }
  // A pointer, because the reference from instantiate would end with the try block.
  engine::Node* placed = nullptr;
  try {
    placed = &engine::instantiate("PanelAlert", *canvas);
  } catch (const engine::LayoutError& e) {
    engine::log::error("ShowCustomAlert: {}", e.what());
    return nullptr;
  }
  engine::Node& panel = *placed;
  panel.rect().scale = {1, 1};
  auto* alert = panel.getComponent<GenericAlertScript>();
  if (!alert) {
    engine::log::error("ShowCustomAlert: \"PanelAlert\" has no GenericAlertScript");
    return nullptr;
  }
  alert->CreateAlert(title, text);
  return alert;
}

}  // namespace Utils
}  // namespace quorlin
