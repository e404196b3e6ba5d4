/*
 * Runs a granted opening as a chain: onEnable resets the panel and spends one grant, drawAndPay
 * fixes the prize and credits it in the profile, SaveWheelCoroutine stores it, and only an
 * accepted save starts Spin. The pointer's turn merely shows a result already decided. writeLabels
 * must run before drawAndPay, since it sets the percPrizes that both use. The slice detector
 * follows the pointer separately and feeds nothing back into the prize.
 */
#include "client/rewards/wheel_script.h"

#include "client/lobby/lobby_script.h"
#include "client/lobby/top_bar_script.h"
#include "client/match/match_sounds.h"
#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "client/rewards/reward_rules.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "client/shell/notices.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/text.h"
#include "engine/ui/tweener.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
constexpr int kWheelNotification = 2;
constexpr std::int64_t kWheelWaitMinutes = 8 * 60;
// kEffectAfter counts from the start of the turn, so it must stay above kTurnSeconds: with 7 and
// 7.5 the effect comes half a second after the pointer stops.
constexpr double kSpinDelay = 2, kTurnSeconds = 7, kEffectAfter = 7.5, kButtonAfter = 1;

}  // namespace

void WheelScript::awake() {
  Utils::TranslateLabels(node());
  dagger = node().findDeep("dagger");
  prizes = node().findDeep("prizes");
  particleEff = node().findDeep("particleEff");
  if (engine::Node* back = node().findDeep("ButtonBack")) {
    button = back->getComponent<engine::ui::Button>();
    if (button) button->onClick.add([this] { LoadLobby(); });
  }
  if (engine::Node* top = node().root().findDeep("TopBar")) bar = top->getComponent<TopBarScript>();
}

void WheelScript::onEnable() {
  if (button) button->interactable = false;
  if (particleEff) particleEff->setActive(false);
  if (dagger) {
    // A turn left from an earlier showing would carry the pointer off kDaggerStart, and each
    // zone's turn is right only from there: for Gold0, -45 - 3330 = -3375, which is -135 modulo
    // 360, the angle of label 7 (180 - 315).
    engine::ui::tweens().kill(*dagger, "");
    dagger->rect().rotation = rewards::kDaggerStart;
  }
  writeLabels();
  if (grantedOpenings_ == 0) {
    // Shown again without a press of the wheel button: nothing to draw, the way out stays.
    if (button) button->interactable = true;
    return;
  }
  --grantedOpenings_;
  drawAndPay();
}

void WheelScript::writeLabels() {
  // Set before the check of prizes, so the payment uses the right multiplier even when the labels
  // are absent.
  percPrizes = rewards::wheelMultiplier(Utils::GetRankFromElo(profile::read(keys::Elo)));
  if (!prizes) return;
  for (int k = 0; k < static_cast<int>(rewards::kWheelLabels.size()); ++k) {
    engine::Node* label = prizes->find("Prize" + std::to_string(k));
    auto* text = label ? label->getComponent<engine::ui::Text>() : nullptr;
    if (text)
      text->text = std::to_string(
          rewards::wheelAmount(rewards::kWheelLabels[static_cast<std::size_t>(k)], percPrizes));
  }
}

void WheelScript::drawAndPay() {
  // The upper bound is exclusive, so this gives 1..100. A draw of 30 picks Gold1, whose base of
  // 200 pays 300 at rank 5 (multiplier 1.5).
  rnd = draw(1, 101);
  const rewards::WheelZone& zone = rewards::wheelZoneFor(rnd);
  randomPrize = std::string(zone.name);
  const std::int32_t amount = rewards::wheelAmount(zone.basePrize, percPrizes);
  const profile::IntKey& currency = zone.gold ? keys::Gold : keys::Gem;
  // The new total goes into the profile before the save starts, because wheelSave receives only
  // the key and no amount.
  profile::writeProtected(currency, profile::read(currency) + amount);
  engine::prefs().flush();
  engine::log::info("Wheel: drew {} ({}), pays {}", rnd, randomPrize, amount);
  spinning_ = true;
  startRoutine(SaveWheelCoroutine(zone));
}

// The reference is held across suspensions, which works because the zone is an element of
// kWheelZones and lives as long as the program; a temporary zone would dangle.
engine::Routine WheelScript::SaveWheelCoroutine(const rewards::WheelZone& zone) {
  server::KeyedRequest request{
      .build = [](const std::string& key) { return server::texts::wheelSave(key); }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  engine::log::info("SaveWheelCoroutine {}", result.answer);
  if (!result.ok()) {
    server::serverSettings().recover();
    co_return;
  }
  Utils::ScheduleReminder(kWheelNotification, "Gold Chest Available! Start to fight!",
                          kWheelWaitMinutes);
  startRoutine(Spin(zone));
}

engine::Routine WheelScript::Spin(const rewards::WheelZone& zone) {
  co_await engine::wait(kSpinDelay);
  playMatchSound("coin_spin");
  if (dagger)
    engine::ui::tweens().rotateBy(*dagger, zone.turn,
                                  {.duration = kTurnSeconds, .ease = engine::ui::Ease::inOutQuad});
  co_await engine::wait(kEffectAfter);
  if (particleEff) particleEff->setActive(true);
  playMatchSound("reward");
  if (bar) bar->RefreshBar();
  co_await engine::wait(kButtonAfter);
  if (button) button->interactable = true;
  spinning_ = false;
}

void WheelScript::LoadLobby() {
  node().setActive(false);
  if (LobbyScript* lobby = LobbyScript::instance()) lobby->UpdateEloFun();
}

void SpindIndexScript::start() {
  trigger_ = node().findDeep("TriggerArea");
  // Climbs to the nearest node, itself included, from which a Wheel can be found; without one it
  // ends at the root and slices_ stays empty.
  engine::Node* panel = &node();
  while (panel->parent() && !panel->findDeep("Wheel")) panel = panel->parent();
  engine::Node* wheel = panel->findDeep("Wheel");
  for (const rewards::WheelZone& zone : rewards::kWheelZones)
    if (engine::Node* slice = wheel ? wheel->findDeep(zone.name) : nullptr)
      slices_.push_back(slice);
}

void SpindIndexScript::update() {
  if (!trigger_) return;
  const engine::Vec2 point = engine::ui::canvasCenter(*trigger_);
  // The first slice that holds the point wins; in a gap between slices the last name stays.
  for (engine::Node* slice : slices_)
    if (engine::ui::containsPoint(*slice, point)) {
      lastSlice_ = slice->name();
      return;
    }
}

}  // namespace quorlin
