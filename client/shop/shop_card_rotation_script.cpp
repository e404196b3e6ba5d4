/*
 * Loads the daily deal and shows its three cards with a countdown. Enabling the component,
 * regaining focus and resuming all lead to RefreshDailyDeal, which covers the slots and starts
 * LoadDeal. That routine waits for the server's answer, then fills the slots, starts the timer and
 * uncovers the panel. The loaded_ flag guards the result: until it is set, shownCard gives no
 * card, so the shop has nothing to offer from the deal.
 */
#include "client/shop/shop_card_rotation_script.h"

#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "client/server/server_settings.h"
#include "client/shop/shop_rules.h"
#include "client/shop/timer_shop.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {
constexpr std::string_view kScreen = "DailyDeal";
}  // namespace

void ShopCardRotationScript::awake() {
  engine::Node& root = node();
  LoadingPanel = needNode(root, "LoadingPanel", kScreen);
  Timer = needComponent<TimerShop>(root, "Timer", kScreen);
  TimeLeftText = needComponent<engine::ui::Text>(root, "Timer", kScreen);
  Slot1Card = needComponent<CardScript>(root, "Slot1Card", kScreen);
  Slot2Card = needComponent<CardScript>(root, "Slot2Card", kScreen);
  Slot3Card = needComponent<CardScript>(root, "Slot3Card", kScreen);
  // Gives the timer its way back to this script.
  if (Timer) Timer->scr = this;
}

void ShopCardRotationScript::onEnable() { RefreshDailyDeal(); }

void ShopCardRotationScript::onApplicationFocus(bool focused) {
  if (focused) RefreshDailyDeal();
}

void ShopCardRotationScript::onApplicationPause(bool paused) {
  if (!paused) OnResume();
}

void ShopCardRotationScript::OnResume() { RefreshDailyDeal(); }

CardScript* ShopCardRotationScript::slot(int n) const {
  return n == 1 ? Slot1Card : n == 2 ? Slot2Card : n == 3 ? Slot3Card : nullptr;
}

bool ShopCardRotationScript::loading() const { return !loaded_; }

std::optional<Card> ShopCardRotationScript::shownCard(int n) const {
  if (!loaded_ || n < 1 || n > 3) return std::nullopt;
  return shown_[n - 1];
}

void ShopCardRotationScript::RefreshDailyDeal() {
  // Cleared before the request goes out, so the previous deal's cards stop being available through
  // shownCard at once.
  loaded_ = false;
  if (LoadingPanel) LoadingPanel->setActive(true);
  if (std::optional<Card> placeholder = XmlReaderScript::getCardFromID(0))
    for (int n = 1; n <= 3; ++n)
      if (CardScript* view = slot(n)) view->setCard(*placeholder);
  // One load at a time: a newer refresh replaces the one under way.
  if (load_) stopRoutine(*load_);
  load_ = startRoutine(LoadDeal());
}

engine::Routine ShopCardRotationScript::LoadDeal() {
  std::string answer;
  co_await server::sendPlain(server::texts::shopRotation(), answer);
  std::optional<shop::Deal> deal = shop::readDeal(answer);
  // loaded_ stays false and the loading panel stays up on this path, so no part of an unreadable
  // deal is shown while the login scene loads.
  if (!deal) {
    engine::log::info("Error");
    engine::scenes().loadScene("Login");
    co_return;
  }
  for (int n = 1; n <= 3; ++n) {
    shown_[n - 1] = deal->slots[n - 1];
    if (CardScript* view = slot(n)) view->setCard(deal->slots[n - 1]);
  }
  if (TimeLeftText) TimeLeftText->text = shop::countdownText(deal->secondsLeft);
  // The countdown ends one second after the deal; a deal already over asks again later.
  const double from = deal->secondsLeft >= 0 ? deal->secondsLeft + 1 : kRetrySeconds;
  // With 0 s left the timer runs for 1 s; with -5 s it runs for kRetrySeconds, 30 s, while the
  // label reads \"00:00:00\".
  if (Timer) Timer->startTimer(from);
  // Set after the three entries of shown_ are filled, so shownCard never hands out a card from a
  // half-read deal.
  loaded_ = true;
  if (LoadingPanel) LoadingPanel->setActive(false);
}

}  // namespace quorlin
