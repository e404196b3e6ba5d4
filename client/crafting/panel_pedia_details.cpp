/*
 * Fills the six versions of one card family and creates a copy of the chosen one after a
 * confirmation. ShowPediaDetails derives ids and prices from the family's id, AskCreationConfirm
 * puts one version aside in cardToCreate, and ConfirmedCreation pays for it and adds it. Once the
 * save is stored, the same family is shown again with fresh numbers. An empty cardToCreate means
 * that no question is pending.
 */
#include "client/crafting/panel_pedia_details.h"

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/crafting/craft_actions.h"
#include "client/match/card_script.h"
#include "client/profile/profile_keys.h"
#include "engine/scene/node.h"
#include "engine/services/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;

// Gives null for a missing node or path, which lets the callers skip a widget that the layout
// lacks.
engine::ui::Text* textOf(engine::Node* n, std::string_view path) {
  engine::Node* at = n ? n->find(path) : nullptr;
  return at ? at->getComponent<engine::ui::Text>() : nullptr;
}

engine::ui::Button* buttonOf(engine::Node* n, std::string_view path) {
  engine::Node* at = n ? n->find(path) : nullptr;
  return at ? at->getComponent<engine::ui::Button>() : nullptr;
}

}  // namespace

void PanelPediaDetails::awake() {
  // ShowPediaDetails calls awake directly, so this can run more than once. A second wiring would
  // add each handler again.
  if (wired_) return;
  wired_ = true;
  for (int i = 0; i < kVersions; ++i)
    if (auto* create = buttonOf(version(i), "ButtonCreate"))
      create->onClick.add([this, i] {
        if (auto* view = version(i)->find("Card")->getComponent<CardScript>())
          AskCreationConfirm(*view);
      });
  if (auto* yes = buttonOf(&node(), "PanelConfirm/Panel/ButtonYes"))
    yes->onClick.add([this] { ConfirmedCreation(); });
  if (auto* no = buttonOf(&node(), "PanelConfirm/Panel/ButtonNo"))
    no->onClick.add([this] {
      // Dropping the card along with the question keeps a later ConfirmedCreation from creating
      // it.
      cardToCreate.reset();
      setShown("PanelConfirm", false);
    });
  if (auto* close = buttonOf(&node(), "ButtonCloseDetails"))
    close->onClick.add([this] { node().setActive(false); });
}

engine::Node* PanelPediaDetails::version(int i) const {
  return node().find("Versions/Version" + std::to_string(i));
}

// cardID has to be the normal, level 0 id of the family, because the other five ids are counted
// from it.
void PanelPediaDetails::ShowPediaDetails(std::int32_t cardID) {
  node().setActive(true);
  // The buttons must be wired before the first fill, whether or not activating the node has
  // already done so.
  awake();
  cardIDDetails = cardID;
  cardToCreate.reset();
  cardToCreatePrice = 0;
  setShown("PanelConfirm", false);
  auto family = XmlReaderScript::getCardFromID(cardID);
  if (!family) return;
  const std::int32_t dust = profile::read(keys::Dust);
  if (auto* title = textOf(&node(), "Title")) title->text = family->name;
  if (auto* balance = textOf(&node(), "Dust/Text")) balance->text = std::to_string(dust);
  for (bool golden : {false, true}) {
    const auto prices = crafting::familyPrices(family->rarity, golden);
    const auto enabled = crafting::buttonsInLevelOrder(prices, dust);
    for (int level = 0; level < 3; ++level) {
      // Normal versions take places 0 to 2 and golden ones 3 to 5. Golden level 1, for example, is
      // place 4 and has the id cardID + 1 + kFoilOffset.
      const int i = (golden ? 3 : 0) + level;
      // The price is stored before the slot is looked up, so prices_ is complete even when the
      // layout lacks a version.
      prices_[static_cast<std::size_t>(i)] = prices[static_cast<std::size_t>(level)];
      engine::Node* slot = version(i);
      if (!slot) continue;
      if (auto card = XmlReaderScript::getCardFromID(cardID + level + (golden ? kFoilOffset : 0)))
        crafting::showStill(slot->find("Card"), *card);
      if (auto* label = textOf(slot, "ButtonCreate/Text"))
        label->text = std::to_string(prices[static_cast<std::size_t>(level)]);
      if (auto* button = buttonOf(slot, "ButtonCreate"))
        button->interactable = enabled[static_cast<std::size_t>(level)];
      if (auto* owned = textOf(slot, "Owned"))
        owned->text = crafting::quantityText(
            Utils::getQuantityFromCollection(cardID + level + (golden ? kFoilOffset : 0)));
    }
  }
}

void PanelPediaDetails::AskCreationConfirm(CardScript& cardScript) {
  for (int i = 0; i < kVersions; ++i) {
    engine::Node* view = version(i) ? version(i)->find("Card") : nullptr;
    // The version is found by the identity of its component, not by card id, because the place i
    // is what selects the price.
    if (!view || view->getComponent<CardScript>() != &cardScript) continue;
    cardToCreate = cardScript.card;
    cardToCreatePrice = prices_[static_cast<std::size_t>(i)];
    if (auto* text = textOf(&node(), "PanelConfirm/Text"))
      text->text = engine::localize("Create this card for") + " " +
                   std::to_string(cardToCreatePrice) + " " + engine::localize("Dust") + "?";
    setShown("PanelConfirm", true);
    return;
  }
}

void PanelPediaDetails::ConfirmedCreation() {
  // The dust is compared again with the price that was asked, since the balance may have changed
  // while the question was open.
  if (!cardToCreate || profile::read(keys::Dust) < cardToCreatePrice) return;
  // The card is copied out because cardToCreate is reset before this method ends.
  const Card card = *cardToCreate;
  // The collection comes first: if it refuses, no dust is taken and the question stays open.
  if (!Utils::ModifyCollection(card.id, 1)) return;
  crafting::addDust(-cardToCreatePrice);
  crafting::persist();
  crafting::report("Created", card);
  cardToCreate.reset();
  setShown("PanelConfirm", false);
  startRoutine(CreationCoroutine());
}

engine::Routine PanelPediaDetails::CreationCoroutine() {
  bool stored = false;
  co_await crafting::sendSave(crafting::Save::craft, stored);
  if (!stored) co_return;
  crafting::showLoading(false);
  crafting::refreshTopBar();
  // The refill brings the dust, the owned counts and the enabled buttons up to date, and sets the
  // pending price back to 0.
  ShowPediaDetails(cardIDDetails);
}

void PanelPediaDetails::setShown(const char* path, bool on) {
  if (engine::Node* n = node().find(path)) n->setActive(on);
}

}  // namespace quorlin
