/*
 * Draws the daily prize boxes and marks the one just claimed. Waking fills in what stays fixed
 * (day, icon, amount, click handler), and each enabling redraws what changes from the lobby's
 * static index and availability flag. A press does not mark its box: it goes to LobbyScript, which
 * pays, saves and, once the save is accepted, sets `prize` and asks for the claim effect.
 */
#include "client/rewards/daily_script.h"

#include <array>

#include "client/lobby/lobby_rules.h"
#include "client/lobby/lobby_script.h"
#include "client/match/match_sounds.h"
#include "client/rewards/reward_rules.h"
#include "client/shell/notices.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/localization.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_fields.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

// The claimed box's tint.
const engine::Color kClaimedTint{1, 0.50980395f, 0, 1};

// Looks the button up on each call and may return nullptr, so callers test the result.
engine::ui::Animation* dailyAttention() {
  engine::Node* button = engine::scenes().find("ButtonDaily");
  return button ? button->getComponent<engine::ui::Animation>() : nullptr;
}

// The sprite and label a prize of the cycle shows in its box.
std::pair<const char*, std::string> prizeLook(const rewards::DailyPrize& p) {
  switch (p.kind) {
    case rewards::DailyKind::card:
      // The labels here are also localization keys, since the caller passes them through localize
      // before showing them.
      return {"card_back", p.amount == 1 ? "RARE" : "CARD"};
    case rewards::DailyKind::cards:
      // The count is part of the text and does not follow `amount`, so a table row with another
      // amount needs a new label here.
      return {"card_back", "3 CARDS"};
    case rewards::DailyKind::gold:
      return {"icon_gold", std::to_string(p.amount)};
    case rewards::DailyKind::gems:
      return {"icon_gem", std::to_string(p.amount)};
  }
  return {"", ""};
}

}  // namespace

// The members' own defaults are passed as fallbacks, so a layout may omit either sprite.
std::unique_ptr<engine::Component> DailyScript::fromLayout(const engine::ComponentEntry& entry) {
  engine::ui::checkKnownFields(entry, {"buttonSprite", "nobuttonSprite"});
  auto script = std::make_unique<DailyScript>();
  script->buttonSprite = engine::ui::stringField(entry, "buttonSprite", script->buttonSprite);
  script->nobuttonSprite = engine::ui::stringField(entry, "nobuttonSprite", script->nobuttonSprite);
  return script;
}

engine::Node* DailyScript::box(std::int32_t index) const {
  return node().find("PanelPrizes/Price" + std::to_string(index));
}

// Click handlers are added here and not on enabling, because a handler added at each opening would
// pile up and fire several times per press. Day labels count from one: box 0 reads "DAY 1".
void DailyScript::awake() {
  Utils::TranslateLabels(node());
  for (std::int32_t i = 0; i < rewards::kDailyPrizeCount; ++i) {
    engine::Node* b = box(i);
    if (!b) continue;
    if (engine::Node* day = b->find("Day"))
      if (auto* text = day->getComponent<engine::ui::Text>())
        text->text = engine::localize("DAY") + " " + std::to_string(i + 1);
    auto [sprite, label] = prizeLook(rewards::kDailyPrizes[static_cast<std::size_t>(i)]);
    if (engine::Node* icon = b->find("Icon"))
      if (auto* image = icon->getComponent<engine::ui::Image>()) image->sprite = sprite;
    if (engine::Node* amount = b->find("Amount"))
      if (auto* text = amount->getComponent<engine::ui::Text>())
        text->text = engine::localize(label);
    if (auto* button = b->getComponent<engine::ui::Button>())
      button->onClick.add([this, i] {
        // Only the current box pays; a stale press of another one does nothing.
        if (i == prize && LobbyScript::instance()) LobbyScript::instance()->GetDailyPrice();
      });
  }
}

void DailyScript::onEnable() { ShowOnClick(); }

// Redraws every box from the lobby's state. With `nDaily` at 4 and a prize due, boxes 0 to 3 are
// checked and grey, box 4 is claimable, and boxes 5 to 14 are unchecked with the off sprite. With
// no prize due, box 4 also gets the off sprite and its button is disabled.
void DailyScript::ShowOnClick() {
  prize = LobbyScript::nDaily;
  for (std::int32_t i = 0; i < rewards::kDailyPrizeCount; ++i) {
    engine::Node* b = box(i);
    if (!b) continue;
    // Boxes from the current one on lose the marks of an earlier round of the cycle.
    if (engine::Node* check = b->find("Check")) check->setActive(i < prize);
    const bool current = i == prize;
    const bool claimable = current && LobbyScript::isDailyAviable;
    if (auto* button = b->getComponent<engine::ui::Button>()) button->interactable = claimable;
    if (engine::Node* back = b->find("Back"))
      if (auto* image = back->getComponent<engine::ui::Image>()) {
        image->sprite = claimable ? buttonSprite : nobuttonSprite;
        image->setColor(i < prize ? engine::Color{0.6f, 0.6f, 0.6f, 1} : engine::Color{});
      }
  }
  // Hidden on each redraw, so an effect left from an earlier claim does not appear again on
  // reopening.
  if (engine::Node* effect = node().find("Effect")) effect->setActive(false);
  // While a prize is due the panel asks for it; otherwise its label says when the next one is.
  if (engine::Node* claim = node().find("Claim")) claim->setActive(LobbyScript::isDailyAviable);
  if (engine::Node* next = node().find("Image")) next->setActive(!LobbyScript::isDailyAviable);
}

// The index is handed over by value, so a redraw that changes `prize` during the routine's wait
// does not affect it.
void DailyScript::ShowEffectDaily() { startRoutine(ShowEffectDailyRoutine(prize)); }

engine::Routine DailyScript::ShowEffectDailyRoutine(std::int32_t index) {
  engine::Node* b = box(index);
  // Without the box nothing else happens either: no label change, sound or effect.
  if (!b) co_return;
  if (engine::Node* check = b->find("Check")) check->setActive(true);
  if (auto* button = b->getComponent<engine::ui::Button>()) button->interactable = false;
  if (engine::Node* back = b->find("Back"))
    if (auto* image = back->getComponent<engine::ui::Image>()) {
      image->sprite = nobuttonSprite;
      // This tint lasts until the next ShowOnClick, which paints claimed boxes grey.
      image->setColor(kClaimedTint);
    }
  if (auto* attention = dailyAttention()) attention->rewind();
  // The next prize is a day away, as the lobby's next refresh will say too.
  if (engine::Node* claim = node().find("Claim")) claim->setActive(false);
  if (engine::Node* next = node().find("Image")) {
    next->setActive(true);
    if (engine::Node* label = next->find("Text"))
      if (auto* text = label->getComponent<engine::ui::Text>())
        text->text =
            engine::localize("NEXT PRIZE IN") + " " + lobby::timeLeftText(lobby::kDailyMinutes);
  }
  playMatchSound("reward");
  if (engine::Node* effect = node().find("Effect")) {
    // The effect is moved before it is switched on, so it starts at the claimed box. Switching it
    // off first matters when it is still active from before, as activating an active node would
    // not restart it.
    effect->setWorldPosition(b->worldPosition());
    effect->setActive(false);
    effect->setActive(true);
  }
  co_await engine::wait(1.0);
  // Looked up again after the wait instead of keeping the earlier pointer, since the button may be
  // gone a second later.
  if (auto* attention = dailyAttention()) attention->setEnabled(false);
}

}  // namespace quorlin
