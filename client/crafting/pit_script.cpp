/*
 * Runs the bench where one copy of an owned card is given up for gold or gems. A drop on the slot
 * stores the card and works out its yield, and OnSacrifice then takes the copy, credits the yield
 * and keeps both locally before the coroutine sends the save. CancelSacrifice is the one way back
 * to an empty slot: enabling the page, starting a new drag, a refusal and the end of a sacrifice
 * all go through it.
 */
#include "client/crafting/pit_script.h"

#include "client/catalogue/collection_strings.h"
#include "client/crafting/craft_actions.h"
#include "client/match/match_sounds.h"
#include "client/shell/generic_alert_script.h"
#include "engine/services/localization.h"
#include "protocol/economy.h"

namespace quorlin {
namespace {

namespace eco = protocol::economy;
constexpr double kResetSeconds = 0.5;

}  // namespace

void PitScript::awake() {
  onButton("ButtonPit", [this] { OnSacrifice(); });
  onButton("ButtonCancel", [this] { CancelSacrifice(); });
}

void PitScript::onEnable() {
  reloadList();
  CancelSacrifice();
}

std::vector<std::int32_t> PitScript::listedCards() const { return crafting::ownedCards(); }

// Two copies with one in a deck read "2x IN DECK" in English; only the suffix is translated.
std::string PitScript::cellLabel(std::int32_t id) const {
  std::string label = std::to_string(Utils::getQuantityFromCollection(id)) + "x";
  if (crafting::inADeck(id)) label += " " + engine::localize("IN DECK");
  return label;
}

void PitScript::OnCardPlaced(Card cardToSacrifice) {
  // The parameter is moved from here, so everything below reads the stored card instead.
  cardToSacrificeGlobal = std::move(cardToSacrifice);
  const Card& card = *cardToSacrificeGlobal;
  inGems_ = crafting::isGolden(card.id);
  yield_ = inGems_ ? eco::pitGems(card.rarity, card.level) : eco::pitGold(card.rarity, card.level);
  showCard("Slot/SlotCard", &card);
  setShown("Slot/QuestionMark", false);
  setShown("Yield", true);
  setShown("Yield/IconGold", !inGems_);
  setShown("Yield/IconGem", inGems_);
  setText("Yield/Text", std::to_string(yield_));
  setShown("ButtonPit", true);
  setShown("ButtonCancel", true);
  setShown("ButtonBack", false);
}

void PitScript::OnSacrifice() {
  if (!cardToSacrificeGlobal) return;
  const Card card = *cardToSacrificeGlobal;
  // Only the last copy is protected: with two copies of a deck card, one may go because the other
  // still fills the deck.
  if (crafting::inADeck(card.id) && Utils::getQuantityFromCollection(card.id) == 1) {
    Utils::ShowCustomAlert(
        engine::localize("ERROR"),
        engine::localize(
            "You can't sacrifice a card inside your deck, you have to remove it first!"));
    CancelSacrifice();
    reloadList();
    return;
  }
  if (!Utils::RemoveOneCopyFromCollection(card.id)) return;  // no copy left: nothing paid
  crafting::report("Sacrifice", card);
  if (inGems_)
    crafting::addGems(yield_);
  else
    crafting::addGold(yield_);
  crafting::persist();
  // Hidden before the request leaves, since the card stays placed while the answer is awaited and
  // a second press would give up another copy.
  setShown("ButtonPit", false);
  setShown("ButtonCancel", false);
  startRoutine(SacrificeCoroutine());
}

engine::Routine PitScript::SacrificeCoroutine() {
  bool stored = false;
  co_await crafting::sendSave(crafting::Save::pit, stored);
  if (!stored) co_return;
  crafting::showLoading(false);
  // Switched off first so that each sacrifice activates the effect afresh, even when the last one
  // left it on.
  setShown("Effect", false);
  setShown("Effect", true);
  playMatchSound("curse");
  crafting::refreshTopBar();
  reloadList();
  crafting::showNotices(crafting::destroyNotices(crafting::raiseDest()));
  co_await engine::wait(kResetSeconds);
  CancelSacrifice();
}

void PitScript::CancelSacrifice() {
  cardToSacrificeGlobal.reset();
  yield_ = 0;
  inGems_ = false;
  showCard("Slot/SlotCard", nullptr);
  setShown("Slot/QuestionMark", true);
  setShown("Yield", false);
  setShown("ButtonPit", false);
  setShown("ButtonCancel", false);
  setShown("ButtonBack", true);
}

}  // namespace quorlin
