/*
 * Ties the shell's component classes to the names that layouts use for them. The calls with a type
 * argument register a class under its name, while OnClickLoadSomething is registered with a
 * factory function.
 */
#include "client/shell/shell_components.h"

#include "client/shell/generic_alert_script.h"
#include "client/shell/notices.h"
#include "client/shell/panel_settings_script.h"
#include "client/shell/panel_tips_script.h"
#include "client/shell/running_text_script.h"
#include "client/shell/scene_managers_custom.h"
#include "client/shell/small_components.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerShellComponents(engine::ComponentRegistry& registry) {
  registry.add<GenericAlertScript>("GenericAlertScript");
  registry.add<PopupScript>("PopupScript");
  registry.add<AchievPopScript>("AchievPopScript");
  registry.add<SceneManagersCustom>("SceneManagersCustom");
  registry.add<PanelSettingsScript>("PanelSettingsScript");
  registry.add<MusicCheckerScript>("MusicCheckerScript");
  registry.add<SFXCheckerScript>("SFXCheckerScript");
  registry.add<PanelTipsScript>("PanelTipsScript");
  registry.add<RunningTextScript>("RunningTextScript");
  registry.add<PersistentScript>("PersistentScript");
  registry.add<QuitOnEscapeOrBack>("QuitOnEscapeOrBack");
  registry.add<SecureKeysManager>("SecureKeysManager");
  // This component takes its settings from the layout entry, so it is built by fromLayout, which
  // checks and reads ResourceTypeToLoad and ResourceToLoad before the component is handed over.
  registry.add("OnClickLoadSomething", &OnClickLoadSomething::fromLayout);
  registry.add<IgnoreUiRaycastWhenInactive>("IgnoreUiRaycastWhenInactive");
}

}  // namespace quorlin
