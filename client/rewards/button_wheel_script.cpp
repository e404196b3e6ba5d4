/*
 * Shows how close the player is to a wheel opening and spends the counted wins when the button is
 * pressed. Drawing works from the number the caller passes, while a press reads the stored counter
 * again, so an outdated bar cannot grant an opening. Scene nodes are looked up once on waking, and
 * parts that are absent are skipped.
 */
#include "client/rewards/button_wheel_script.h"

#include "client/profile/profile_keys.h"
#include "client/rewards/reward_rules.h"
#include "client/rewards/wheel_script.h"
#include "client/shell/notices.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/services/localization.h"
#include "engine/ui/animation.h"
#include "engine/ui/slider.h"

namespace quorlin {

void ButtonWheelScript::awake() {
  vibrateAnim = node().getComponent<engine::ui::Animation>();
  if (engine::Node* stars = node().find("Slider"))
    starSlider = stars->getComponent<engine::ui::Slider>();
  panelWheel = node().root().findDeep("panelWheel");
}

void ButtonWheelScript::CheckStars(std::int32_t wins) {
  if (starSlider) {
    starSlider->setRange(0, 100);
    starSlider->setValue(rewards::wheelStars(wins), false);
  }
  if (!vibrateAnim) return;
  if (wins >= rewards::kWinsForWheel) {
    vibrateAnim->setEnabled(true);
    vibrateAnim->play();
  } else {
    vibrateAnim->stop();
    vibrateAnim->setEnabled(false);
  }
}

void ButtonWheelScript::CheckClick() {
  namespace keys = profile::keys;
  const std::int32_t wins = profile::read(keys::WheelWins);
  if (wins < rewards::kWinsForWheel) {
    std::string text = engine::localize("You have to win {0} more battles to get your chest!");
    // The message gives the difference: with three wins needed and one counted, it says 2.
    engine::text::replaceAll(text, "{0}", std::to_string(rewards::kWinsForWheel - wins));
    Utils::ShowPopup(text);
    return;
  }
  startRoutine(playAttentionOnce());
  // The wins are spent before the panel opens, so another press reads zero and gets the message
  // instead of a second grant.
  profile::writeProtected(keys::WheelWins, 0);
  if (!panelWheel) return;
  // The opening this press grants: the panel draws and pays once for it.
  if (auto* wheel = panelWheel->getComponent<WheelScript>()) wheel->grantOpening();
  // Activation comes after the grant, so the panel already holds its draw when it appears.
  panelWheel->setActive(true);
}

engine::Routine ButtonWheelScript::playAttentionOnce() {
  if (!vibrateAnim) co_return;
  vibrateAnim->setEnabled(true);
  vibrateAnim->play();
  co_await engine::wait(1.0);
  vibrateAnim->stop();
  vibrateAnim->setEnabled(false);
}

}  // namespace quorlin
