/*
 * Counts seconds down frame by frame and, when the count drops below zero, stops and asks the deal
 * to reload, while a separate routine redraws the label until the stop flag ends it.
 */
#include "client/shop/timer_shop.h"

#include "client/shop/shop_card_rotation_script.h"
#include "client/shop/shop_rules.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace quorlin {

void TimerShop::startTimer(double from) {
  stop = false;
  timeLeft = from;
  // A jump of virtual time lands on the frame the countdown runs out.
  engine::app().requestWakeAt(engine::app().time() + from);
  step();
  // A restart must end the earlier label routine, or two would write the same label.
  if (display_) stopRoutine(*display_);
  display_ = startRoutine(Display());
}

void TimerShop::update() {
  if (!stop) step();
}

void TimerShop::step() {
  timeLeft -= engine::app().deltaTime();
  timeSpan = std::chrono::duration<double>(timeLeft);
  if (timeLeft >= 0) return;
  stop = true;
  engine::log::info("Timer finito");
  if (scr) scr->RefreshDailyDeal();
}

void TimerShop::show() {
  if (auto* label = node().getComponent<engine::ui::Text>())
    label->text = shop::countdownText(timeSpan.count());
}

engine::Routine TimerShop::Display() {
  while (!stop) {
    show();
    co_await engine::wait(0.2);
  }
}

}  // namespace quorlin
