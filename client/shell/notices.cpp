/*
 * Shows the two passing notices, translates labels and schedules reminders. Both notices are
 * created by place(), which logs and returns null when it cannot put them on the screen, and both
 * end through a waiting routine: the popup's starts in ShowMessage, the banner's in its script's
 * start().
 */
#include "client/shell/notices.h"

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/local_notifications.h"
#include "engine/services/localization.h"
#include "engine/ui/animation.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

// A copy of `prefab` under the screen's "Canvas" at scale 1, or nullptr (logged).
engine::Node* place(std::string_view prefab) {
  engine::Node* canvas = engine::scenes().find("Canvas");
  if (!canvas) {
    engine::log::error("{}: the screen has no \"Canvas\"", prefab);
    return nullptr;
  }
  // A layout error ends here as a log line and a null result, so a notice that cannot be built
  // does not interrupt the screen that asked for it.
  try {
    engine::Node& placed = engine::instantiate(prefab, *canvas);
    placed.rect().scale = {1, 1};
    return &placed;
  } catch (const engine::LayoutError& e) {
    engine::log::error("{}: {}", prefab, e.what());
    return nullptr;
  }
}

// A path that leads nowhere, or to a node without a Text, is skipped without a log line.
void setText(engine::Node& root, std::string_view path, std::string_view text) {
  engine::Node* n = root.find(path);
  auto* label = n ? n->getComponent<engine::ui::Text>() : nullptr;
  if (label) label->text = std::string(text);
}

void destroy(engine::Node& node) {
  if (engine::Scene* scene = node.scene()) scene->destroy(node);
}

}  // namespace

void PopupScript::ShowMessage(std::string_view message) {
  setText(node(), "Text", message);
  if (auto* show = node().getComponent<engine::ui::Animation>()) show->play();
  // Started whether or not there is an Animation, so the popup also goes away when it has no clip
  // to play.
  startRoutine(fadeAndGo());
}

engine::Routine PopupScript::fadeAndGo() {
  co_await engine::wait(kShownSeconds);
  DestroySelf();
}

void PopupScript::DestroySelf() { destroy(node()); }

void AchievPopScript::start() { startRoutine(removeLater()); }

engine::Routine AchievPopScript::removeLater() {
  co_await engine::wait(kSeconds);
  destroy(node());
}

namespace Utils {

engine::Node* ShowPopDown(std::string_view title, std::string_view desc) {
  engine::Node* banner = place("PanelAchievPop");
  if (!banner) return nullptr;
  // Only x is written; y keeps the value from the prefab.
  banner->rect().position.x = 0;
  setText(*banner, "Panel/Title", title);
  setText(*banner, "Panel/Desc", desc);
  return banner;
}

PopupScript* ShowPopup(std::string_view message) {
  engine::Node* placed = place("PopupText");
  auto* popup = placed ? placed->getComponent<PopupScript>() : nullptr;
  if (!popup) {
    // A null `placed` was already logged by place(), so only the missing script is reported here.
    if (placed) engine::log::error("PopupText has no PopupScript");
    return nullptr;
  }
  popup->ShowMessage(message);
  return popup;
}

void TranslateLabels(engine::Node& root) {
  // The current text is itself the lookup key. Calling this twice on the same labels would look up
  // the translated text the second time.
  for (auto* label : root.getComponentsInChildren<engine::ui::Text>(true))
    label->text = engine::localize(label->text);
}

void ScheduleReminder(int id, std::string_view text, std::int64_t minutes) {
  auto* notices = engine::app().find<engine::LocalNotifications>();
  if (!notices) return;
  notices->cancel(id);
  // The delay is handed over in seconds: 90 minutes become 5400.
  notices->scheduleIn({id, "Quorlin", engine::localize(text), "QN", 0}, minutes * 60);
}

}  // namespace Utils
}  // namespace quorlin
