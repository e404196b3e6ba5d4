// LobbyScript's daily prize: paying the current prize of the cycle and saving it.
#include "client/catalogue/collection_strings.h"
#include "client/lobby/lobby_script.h"
#include "client/lobby/top_bar_script.h"
#include "client/profile/profile_keys.h"
#include "client/rewards/daily_script.h"
#include "client/rewards/reward_rules.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "client/shell/notices.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/preference_store.h"
#include "engine/ui/animation.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
constexpr int kDailyNotification = 1;
// 1440 minutes, the delay given to the reminder.
constexpr std::int64_t kDayMinutes = 24 * 60;

}  // namespace

// Pays into the local profile first and saves afterwards. The availability flag and the index move
// on before the save routine starts, so the lobby already shows the next state while the request
// is in flight.
void LobbyScript::GetDailyPrice() {
  // A second press before the save has answered finds the prize already taken.
  if (!isDailyAviable) return;
  // Kept apart because `nDaily` advances below, while the save still needs to know which box was
  // claimed.
  const std::int32_t claimed = nDaily;
  if (std::optional<rewards::DailyPrize> prize = rewards::dailyPrize(claimed)) {
    switch (prize->kind) {
      case rewards::DailyKind::card:
        GetNewCard(prize->amount);
        break;
      case rewards::DailyKind::cards:
        GetNewCards(prize->amount);
        break;
      case rewards::DailyKind::gold:
        profile::writeProtected(keys::Gold, profile::read(keys::Gold) + prize->amount);
        break;
      case rewards::DailyKind::gems:
        profile::writeProtected(keys::Gem, profile::read(keys::Gem) + prize->amount);
        break;
    }
  } else {
    // An index outside the cycle pays nothing, but the steps below still run: the flag is cleared
    // and a next index is saved.
    engine::log::warn("GetDailyPrice: daily index {} is outside the cycle", claimed);
  }
  isDailyAviable = false;
  nDaily = rewards::nextDailyIndex(claimed);
  Utils::ScheduleReminder(kDailyNotification, "Daily prize aviable!", kDayMinutes);
  startRoutine(SaveDailyCoroutine(claimed, nDaily));
}

// Both indexes are passed by value because the routine outlives its caller and `nDaily` may change
// while it waits.
engine::Routine LobbyScript::SaveDailyCoroutine(std::int32_t claimed, std::int32_t next) {
  showLoading(true);
  server::KeyedRequest request{
      .build = [next](const std::string& key) { return server::texts::dailySave(key, next); }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  // Only an accepted answer gets past the two checks here, so the overlay is not hidden and no box
  // is marked on the other paths.
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  engine::log::info("SaveDailyCoroutine {}", result.answer);
  if (!result.ok()) {
    server::serverSettings().recover();
    co_return;
  }
  showLoading(false);
  engine::Node* panel = engine::scenes().find("Canvas/PanelDaily");
  // This must come before `prize` is set. Activating the panel can run DailyScript::onEnable,
  // which copies the already advanced `nDaily` into `prize`; after claiming index 4, the
  // assignment below puts 4 back so that the effect lands on the right box.
  if (panel) panel->setActive(true);
  if (auto* daily = panel ? panel->getComponentInChildren<DailyScript>(true) : nullptr) {
    // The box claimed, even when the panel was drawn again for the next one meanwhile.
    daily->prize = claimed;
    daily->ShowEffectDaily();
  }
  if (bar) bar->RefreshBar();
  auto* attention = dailyButton ? dailyButton->getComponent<engine::ui::Animation>() : nullptr;
  if (attention) attention->rewind();
  // The short wait leaves the rewound animation enabled for a moment before it is switched off.
  co_await engine::wait(0.1);
  if (attention) attention->setEnabled(false);
}

}  // namespace quorlin
