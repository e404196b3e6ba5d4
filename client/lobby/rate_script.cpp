/*
 * Wires the two buttons of the rating prompt to their actions; both actions end by hiding the
 * prompt.
 */
#include "client/lobby/rate_script.h"

#include "client/lobby/lobby_rules.h"
#include "client/profile/profile_keys.h"
#include "client/server/build_info.h"
#include "client/server/screen_refs.h"
#include "engine/scene/node.h"
#include "engine/services/external_links.h"
#include "engine/ui/button.h"

namespace quorlin {

void RateScript::awake() {
  if (auto* ok = needComponent<engine::ui::Button>(node(), "ButtonOk", "PanelRate"))
    ok->onClick.add([this] { OkPressed(); });
  if (auto* later = needComponent<engine::ui::Button>(node(), "ButtonLater", "PanelRate"))
    later->onClick.add([this] { LaterPressed(); });
}

void RateScript::OkPressed() {
  const std::string store = Utils::GetMarketURL();
  // With no store address nothing is opened, but the panel still closes. Unlike Later, this path
  // leaves the session counter as it is.
  if (!store.empty()) engine::externalLinks().open(store);
  node().setActive(false);
}

void RateScript::LaterPressed() {
  profile::writePlain(profile::keys::Sessions, lobby::kSessionsAfterLater);
  node().setActive(false);
}

}  // namespace quorlin
