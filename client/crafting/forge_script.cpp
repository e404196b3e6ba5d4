/*
 * Runs one evolution at a time on the forge workbench. OnCardPlaced stores the card and its price
 * in placed_ and cost_, UpgradeCard spends from that pair, and CancelForge clears it. The profile
 * is changed and persisted first; UpgradeCoroutine then sends the save and, once it is stored,
 * presents the result and rebuilds the list. An empty placed_ means that there is nothing to
 * forge.
 */
#include "client/crafting/forge_script.h"

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/crafting/craft_actions.h"
#include "client/profile/profile_keys.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "protocol/economy.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
namespace eco = protocol::economy;

}  // namespace

void ForgeScript::awake() {
  onButton("ButtonForge", [this] { UpgradeCard(); });
  onButton("ButtonCancel", [this] { CancelForge(); });
  onButton("PanelForged/ButtonClose", [this] { setShown("PanelForged", false); });
}

void ForgeScript::onEnable() {
  CancelForge();
  refillList();
}

std::vector<std::int32_t> ForgeScript::listedCards() const {
  return crafting::ownedCards([](std::int32_t id, std::int32_t count) {
    auto card = XmlReaderScript::getCardFromID(id);
    const std::int32_t copies = card ? eco::evolveCopies(card->level) : 0;
    // A result of 0 from evolveCopies marks a level that cannot evolve, so it must be ruled out
    // before the count is compared. A level 1 card needs 3 copies: with 2 it stays off the list,
    // with 3 it appears.
    return copies > 0 && count >= copies;
  });
}

std::string ForgeScript::cellLabel(std::int32_t id) const {
  return crafting::quantityText(Utils::getQuantityFromCollection(id));
}

void ForgeScript::refillList() {
  reloadList();
  ShowTip(listed().empty());
}

void ForgeScript::ShowTip(bool show) { setShown("Tip", show); }

void ForgeScript::OnCardPlaced(Card cardToUpgrade) {
  // The levels of a card have consecutive ids, so id + 1 is the next level. At the top level id +
  // 1 may belong to another card, which is why evolveCopies is tested as well.
  auto next = XmlReaderScript::getCardFromID(cardToUpgrade.id + 1);
  if (!next || eco::evolveCopies(cardToUpgrade.level) == 0) return;
  placed_ = std::move(cardToUpgrade);
  // The price is read from placed_ because cardToUpgrade has just been moved from.
  cost_ = eco::evolveForgeGold(placed_->rarity, placed_->level);
  setShown("Slot/QuestionMark", false);
  showCard("Slot/SlotCard", &*placed_);
  showCard("Result/ResultCard", &*next);
  setText("Cost/Text", std::to_string(cost_));
  setShown("Cost", true);
  setShown("ButtonForge", true);
  setShown("ButtonCancel", true);
  setShown("ButtonBack", false);
  if (engine::Node* forge = node().find("ButtonForge"))
    if (auto* button = forge->getComponent<engine::ui::Button>())
      button->interactable = profile::read(keys::Gold) >= cost_;
}

void ForgeScript::UpgradeCard() {
  // The gold is checked again here, since the button's state was set when the card was placed and
  // the balance may have changed.
  if (!placed_ || profile::read(keys::Gold) < cost_) return;
  const Card from = *placed_;
  auto evolved = XmlReaderScript::getCardFromID(from.id + 1);
  // Both steps must succeed before any gold is taken; if the collection refuses, nothing is
  // charged or sent.
  if (!evolved || !crafting::evolveInCollection(from)) return;
  crafting::addGold(-cost_);
  crafting::refreshTopBar();
  showCard("PanelForged/Card", &*evolved);
  crafting::report("Evolve", *evolved);
  crafting::persist();
  if (evolved->level == crafting::kMaxLevel) crafting::raiseMaxL();
  startRoutine(UpgradeCoroutine(*evolved));
}

engine::Routine ForgeScript::UpgradeCoroutine(Card evolved) {
  bool stored = false;
  co_await crafting::sendSave(crafting::Save::evolve, stored);
  // A refused save ends the routine here, so the evolution is neither presented nor counted in
  // Evo.
  if (!stored) co_return;
  crafting::showLoading(false);
  setShown("PanelForged", true);
  // Switching the effect off and on again restarts it even if it was left active by the previous
  // evolution.
  setShown("PanelForged/Effect", false);
  setShown("PanelForged/Effect", true);
  crafting::refreshTopBar();
  CancelForge();
  refillList();
  const std::int32_t evo = crafting::raiseEvo();
  crafting::showNotices(crafting::evolveNotices(evo, profile::read(keys::MaxL),
                                                evolved.level == crafting::kMaxLevel, false));
}

void ForgeScript::CancelForge() {
  placed_.reset();
  cost_ = 0;
  showCard("Slot/SlotCard", nullptr);
  showCard("Result/ResultCard", nullptr);
  setShown("Cost", false);
  setShown("ButtonForge", false);
  setShown("ButtonCancel", false);
  setShown("ButtonBack", true);
  setShown("Slot/QuestionMark", true);
}

}  // namespace quorlin
