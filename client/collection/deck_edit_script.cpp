/*
 * Runs the deck page: a paged, filtered grid of owned cards and a strip holding the deck being
 * edited. The profile keeps the stored decks, while the first deckCards children of the strip are
 * the edited one, read back from the scene when needed. Loading fills the strip before the grid,
 * because the grid's marks are computed from the strip. Adding or removing a card changes only the
 * strip and those marks; saving sends the strip as text and writes it to the profile once the
 * server has accepted it.
 */
#include "client/collection/deck_edit_script.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/collection/deck_card_drag.h"
#include "client/collection/deck_filter_script.h"
#include "client/crafting/panel_card_script.h"
#include "client/match/card_drag.h"
#include "client/match/card_script.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "client/server/server_settings.h"
#include "client/shell/generic_alert_script.h"
#include "client/shell/scene_managers_custom.h"
#include "engine/scene/node.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace quorlin {
namespace {

constexpr std::string_view kScreen = "Deck page";
namespace keys = profile::keys;

// A slot other than 1 means the first deck.
profile::StringKey slotKey(int slot) { return slot == 1 ? keys::Deck1 : keys::Deck0; }

// Accepts null, as setText does, so callers need not check for nodes the layout lacks.
void setActive(engine::Node* node, bool on) {
  if (node) node->setActive(on);
}

void setText(engine::ui::Text* label, std::string text) {
  if (label) label->text = std::move(text);
}

void onClick(engine::Node* root, std::string_view name, std::function<void()> action) {
  if (!root) return;
  if (auto* button = needComponent<engine::ui::Button>(*root, name, kScreen))
    button->onClick.add(std::move(action));
}

// A card view of the page takes the deck page's gestures instead of the match's hand drag.
void useDeckGestures(engine::Node& card) {
  // With the match's drag left in place, two components would answer the same gesture.
  if (auto* handDrag = card.getComponent<CardDrag>()) card.removeComponent(*handDrag);
  // The check avoids a second DeckCardDrag where the layout already provides one; two would judge
  // a drag twice and, for example, turn two pages.
  if (!card.getComponent<DeckCardDrag>()) card.addComponent<DeckCardDrag>();
}

}  // namespace

void DeckEditScript::awake() {
  root_ = &node();
  engine::Node& root = *root_;
  if (engine::Node* grid = needNode(root, "Grid", kScreen))
    for (int k = 0; k < deck::kCellsPerPage; ++k) {
      engine::Node* cell = grid->find("Cell" + std::to_string(k));
      engine::Node* card = cell ? cell->find("Card") : nullptr;
      cells_[k] = cell;
      cellCards_[k] = card ? card->getComponent<CardScript>() : nullptr;
      if (!cellCards_[k]) engine::log::error("{}: grid cell {} has no card view", kScreen, k);
      if (card) useDeckGestures(*card);
    }
  deckScroll_ = needComponent<engine::ui::ScrollView>(root, "DeckScroll", kScreen);
  // The strip's slots are fixed nodes that are shown, hidden and reordered, never created here, so
  // the child count is the strip's capacity and the gestures need attaching only once.
  if (engine::Node* content = stripContent())
    for (auto& slot : content->children()) useDeckGestures(*slot);
  textPage_ = needComponent<engine::ui::Text>(root, "TextPage", kScreen);
  textCount_ = needComponent<engine::ui::Text>(root, "TextCount", kScreen);
  buttonSaveDeck_ = needComponent<engine::ui::Button>(root, "buttonSaveDeck", kScreen);
  tabs_[0] = needNode(root, "TabDeck0", kScreen);
  tabs_[1] = needNode(root, "TabDeck1", kScreen);
  panelTutorial_ = needNode(root, "PanelTutorialDeck", kScreen);
  panelFilters_ = needNode(root, "PanelFilters", kScreen);
  panelStats_ = needNode(root, "PanelStats", kScreen);
  buttonPedia_ = needNode(root, "ButtonPedia", kScreen);
  filterToggles_ = root.getComponentsInChildren<DeckFilterScript>(true);

  onClick(&root, "ButtonPrev", [this] { PrevPage(); });
  onClick(&root, "ButtonNext", [this] { NextPage(); });
  onClick(&root, "TabDeck0", [this] { SwitchDeck(0); });
  onClick(&root, "TabDeck1", [this] { SwitchDeck(1); });
  onClick(&root, "buttonSaveDeck", [this] { SaveDeck(); });
  onClick(&root, "ButtonPedia", [this] { OpenPedia(); });
  onClick(&root, "ButtonFilters", [this] { setActive(panelFilters_, true); });
  onClick(&root, "ButtonStats", [this] { setActive(panelStats_, true); });
  // Changing a filter through AddFilter does not rebuild the grid; this button does.
  onClick(panelFilters_, "ButtonApply", [this] {
    LoadCollectionWithFilters();
    setActive(panelFilters_, false);
  });
  // Unlike Apply, this leaves the filter panel open.
  onClick(panelFilters_, "ButtonClear", [this] { ClearFiltersAndLoadCollection(); });
  onClick(panelStats_, "ButtonCloseStats", [this] { setActive(panelStats_, false); });
  onClick(panelTutorial_, "ButtonCloseTutorial", [this] {
    CloseTutorial();
    setActive(panelTutorial_, false);
  });
}

void DeckEditScript::onEnable() {
  Utils::SCENE = "Deck";
  // Filters are cleared before LoadActiveDeck, which builds the grid with them.
  filters.fill(false);
  for (DeckFilterScript* toggle : filterToggles_) toggle->switchOff();
  setActive(panelFilters_, false);
  setActive(panelStats_, false);
  LoadActiveDeck();
  // The tutorial comes back at each opening until its close button has stored a 1.
  setActive(panelTutorial_, profile::read(keys::TutorialDeck) == 0);
  showCounter();
  // The encyclopedia is another panel of the lobby; without it the button would do nothing.
  setActive(buttonPedia_, node().root().findDeep("PanelPedia") != nullptr);
  // The handler returns true only if the card belongs to this page and its panel could be shown.
  // It captures this, so onDisable has to remove it by the token.
  tapToken_ = CardScript::addTapHandler([this](CardScript& card) {
    return (isGridCard(card) || isStripCard(card)) && ShowCardPanel(card.card);
  });
}

void DeckEditScript::onDisable() {
  CardScript::removeTapHandler(tapToken_);
  // Leaving the page discards the edits (the next opening loads the stored deck), so the page
  // switcher has nothing unsaved to ask about from the other pages.
  setSaveEnabled(false);
}

void DeckEditScript::describe(nlohmann::json& out) const {
  out["filters"] = filters;
  out["currentPage"] = currentPage;
  out["pagNumTotal"] = pagNumTotal;
  out["numFound"] = numFound;
  out["deckCards"] = deckCards;
  out["activeDeck"] = activeDeck;
  out["deckToSave"] = deckToSave;
}

// --- Filters and grid --------------------------------------------------------------------

void DeckEditScript::CloseTutorial() { profile::writePlain(keys::TutorialDeck, 1); }

// The toggles and the filters array hold the same choice twice, so both are cleared before the
// grid is rebuilt.
void DeckEditScript::ClearFiltersAndLoadCollection() {
  for (DeckFilterScript* toggle : filterToggles_) toggle->switchOff();
  filters.fill(false);
  LoadCollectionWithFilters();
}

void DeckEditScript::AddFilter(bool filterActive, int filterID) {
  if (filterID < 0 || filterID >= deck::kFilterCount) return;
  filters[filterID] = filterActive;
  // The old page number belongs to another result list, so the next load starts at the first page.
  currentPage = 0;
}

bool DeckEditScript::isCardToShow(std::int32_t id) const {
  const CardCatalogue* catalogue = XmlReaderScript::catalogue();
  // The catalogue is searched by base id: foil 10473 is looked up as 473, and its being a foil is
  // passed to the filter separately.
  const Card* card = catalogue ? catalogue->find(id % kFoilOffset) : nullptr;
  return card && deck::passes(filters, deck::groupsOf(filters), *card, id >= kFoilOffset);
}

void DeckEditScript::LoadCollectionWithFilters() {
  const deck::FilterGroups groups = deck::groupsOf(filters);
  isRarityFilterActive = groups.rarity;
  isLevelFilterActive = groups.level;
  isAbilityFilterActive = groups.ability;
  isTypeFilterActive = groups.type;
  // Both collections are read from the profile again on each load, so cards gained or lost since
  // the last one are reflected.
  collectionSplit = Utils::FromStringToArray(profile::read(keys::Collection));
  collectionSplitFoil = Utils::FromStringToArray(profile::read(keys::CollectionFoil));
  foundCollectionSplit = deck::gridEntries(filters, collectionSplit, collectionSplitFoil);
  numFound = static_cast<int>(foundCollectionSplit.size());
  pagNumTotal = deck::pageCount(foundCollectionSplit.size());
  // Keeps the page inside the new list: page 4 of a list that now has 2 pages becomes page 1, the
  // last one. With 0 pages it becomes -1, which GetPage shows as an empty grid.
  if (currentPage >= pagNumTotal) currentPage = pagNumTotal - 1;
  // A page left at -1 by an empty grid is the first page again once cards pass.
  if (currentPage < 0 && pagNumTotal > 0) currentPage = 0;
  GetPage(currentPage);
  showPageLabel();
}

void DeckEditScript::GetPage(int page) {
  // Hiding the cells first keeps a short last page from showing cards of the previous one.
  for (engine::Node* cell : cells_) setActive(cell, false);
  if (page < 0) return;
  // Collected once for the whole page; these pointers lead into the strip's views, which the loop
  // does not change.
  const std::vector<const Card*> inDeck = deckCardsShown();
  for (int k = 0; k < deck::kCellsPerPage; ++k) {
    // Cell 3 of page 2 shows entry 2 * kCellsPerPage + 3. A skipped cell leaves its entry unshown
    // instead of shifting the ones after it.
    std::size_t entry = static_cast<std::size_t>(page) * deck::kCellsPerPage + k;
    if (entry >= foundCollectionSplit.size() || !cellCards_[k]) continue;
    const std::int32_t id = foundCollectionSplit[entry];
    std::optional<Card> card = XmlReaderScript::getCardFromID(id);
    if (!card) continue;
    CardScript& view = *cellCards_[k];
    view.setCard(std::move(*card));
    const bool golden = id >= kFoilOffset;
    // Both lists are indexed by base id, so the count of foil 10012 stands at index 12 of the foil
    // list.
    const std::int32_t count = deck::countAt(golden ? collectionSplitFoil : collectionSplit,
                                             static_cast<std::size_t>(id % kFoilOffset));
    if (engine::Node* quantity = cells_[k]->find("Quantity"))
      if (auto* label = quantity->getComponent<engine::ui::Text>())
        label->text = count > 1 ? std::to_string(count) + "x" : "";
    // Comes after setCard because the mark is worked out for the card the cell now holds.
    view.ShowCheck(deck::deckMark(view.card, inDeck));
    setActive(cells_[k], true);
  }
}

// Enough after a deck edit, which changes the marks but neither the filters nor the collection, so
// the list need not be filtered again.
void DeckEditScript::ReloadPage() {
  GetPage(currentPage);
  showPageLabel();
}

void DeckEditScript::NextPage() {
  if (currentPage < pagNumTotal - 1) {
    ++currentPage;
    GetPage(currentPage);
  }
  showPageLabel();
}

void DeckEditScript::PrevPage() {
  if (currentPage > 0) {
    --currentPage;
    GetPage(currentPage);
  }
  showPageLabel();
}

void DeckEditScript::OnCollectionMoved(engine::Vec2 direction) {
  // Compares with exactly 1: any other value, 0 included, goes back a page, so callers have to
  // pass 1 or -1.
  if (direction.x == 1)
    NextPage();
  else
    PrevPage();
}

// Pages count from 0 inside and from 1 on screen: page 0 of 3 reads "1/3", and an empty grid at
// page -1 reads "0/0".
void DeckEditScript::showPageLabel() {
  setText(textPage_, std::to_string(currentPage + 1) + "/" + std::to_string(pagNumTotal));
}

// --- Deck strip --------------------------------------------------------------------------

engine::Node* DeckEditScript::stripContent() const {
  return deckScroll_ ? deckScroll_->content() : nullptr;
}

// Judged by the parent node, so a slot is still recognised after it has moved within the strip.
bool DeckEditScript::isStripCard(const CardScript& card) const {
  engine::Node* content = stripContent();
  return content && card.node().parent() == content;
}

bool DeckEditScript::isGridCard(const CardScript& card) const {
  for (const CardScript* cell : cellCards_)
    if (cell == &card) return true;
  return false;
}

// Depends on the occupied slots being the first deckCards children, in deck order. The pointers
// refer to the views' own records, so use them before the strip is filled again.
std::vector<const Card*> DeckEditScript::deckCardsShown() const {
  std::vector<const Card*> cards;
  engine::Node* content = stripContent();
  if (!content) return cards;
  for (int i = 0; i < deckCards && i < static_cast<int>(content->childCount()); ++i)
    if (auto* view = content->child(i)->getComponent<CardScript>()) cards.push_back(&view->card);
  return cards;
}

void DeckEditScript::LoadActiveDeck() {
  const int stored = profile::read(keys::activeDeck);
  activeDeck = stored == 1 ? 1 : 0;
  markTabs();
  LoadDeck(activeDeck);
}

// Unsaved changes are dropped, since LoadDeck reads the stored text; choosing the tab already
// active does the same.
void DeckEditScript::SwitchDeck(int deckN) {
  if (deckN != 0 && deckN != 1) return;
  profile::writePlain(keys::activeDeck, deckN);
  activeDeck = deckN;
  markTabs();
  LoadDeck(deckN);
}

void DeckEditScript::LoadDeck(int deck) {
  deckSplit = Utils::FromStringToArray(profile::read(slotKey(deck)));
  deckCards = 0;
  if (engine::Node* content = stripContent()) {
    // Pieces that name no card are skipped: the strip shows the cards the string holds.
    for (const std::string& piece : deckSplit) {
      // A stored deck longer than the strip is cut off at the last slot.
      if (deckCards >= static_cast<int>(content->childCount())) break;
      std::optional<Card> card = XmlReaderScript::getCardFromID(piece);
      if (!card) continue;
      // deckCards is both the count so far and the index of the next free slot, so a skipped piece
      // leaves no gap: with "12,x,7" cards 12 and 7 go to slots 0 and 1.
      engine::Node& slot = *content->child(deckCards);
      if (auto* view = slot.getComponent<CardScript>()) {
        view->setCard(std::move(*card));
        view->ShowCheck(0);
      }
      slot.setActive(true);
      ++deckCards;
    }
    // Hides slots still showing cards of a longer deck loaded before.
    for (std::size_t i = deckCards; i < content->childCount(); ++i)
      content->child(i)->setActive(false);
  }
  showCounter();
  // The strip now equals the stored deck, so there is nothing to save.
  setSaveEnabled(false);
  startRoutine(scrollStripLater(0));
  // Has to follow the filling of the strip, or the grid would mark the cards of the previous deck.
  LoadCollectionWithFilters();
}

// Covers only the rule of which cards may join; AddOrRemove checks for a free slot itself.
bool DeckEditScript::CanAdd(const CardScript& card) const {
  return deck::canJoin(card.card, deckCardsShown());
}

// Where the card sits decides the action: a strip card leaves the deck, a grid card joins it, and
// any other card changes nothing.
void DeckEditScript::AddOrRemove(CardScript& card) {
  engine::Node* content = stripContent();
  if (!content) return;
  if (isStripCard(card)) {
    card.Disappear();
    --deckCards;
    card.node().setActive(false);
    // Moving the emptied slot to the end keeps the occupied ones in front. Taking slot 1 out of 5
    // cards shifts slots 2 to 4 down to 1 to 3, and the next card added goes to slot 4.
    card.node().setAsLastSibling();
    // Saving is offered only for a full deck, and removing a card leaves it short.
    setSaveEnabled(false);
  } else if (isGridCard(card)) {
    if (!CanAdd(card) || deckCards >= static_cast<int>(content->childCount())) return;
    // Fetched anew by id rather than copied from the grid, whose view may already have raised a
    // foil's values.
    std::optional<Card> record = XmlReaderScript::getCardFromID(card.card.id);
    if (!record) return;
    engine::Node& slot = *content->child(deckCards);
    auto* view = slot.getComponent<CardScript>();
    // The slot is checked before anything changes, so a failed add leaves the count and the strip
    // alone.
    if (!view) return;
    view->setCard(std::move(*record));
    view->ShowCheck(0);
    slot.setActive(true);
    // It lands with its sparkle and grows into place (its face only: the strip's layout
    // keeps the slot's size).
    view->Appear();
    view->DrawEffect();
    ++deckCards;
    startRoutine(scrollStripLater(1));
    if (deckCards == deck::kDeckSize) setSaveEnabled(true);
  } else {
    return;
  }
  showCounter();
  // Redraws the marks, which depend on the cards now in the strip.
  ReloadPage();
}

engine::Routine DeckEditScript::scrollStripLater(float normalizedX) {
  co_await engine::wait(0.2);
  // Tested after the wait, when the value is about to be used.
  if (!deckScroll_) co_return;
  // Stopping leftover momentum keeps an earlier flick from carrying the strip away from the
  // position set next.
  deckScroll_->velocity = {};
  deckScroll_->setNormalizedPosition({normalizedX, 0});
}

void DeckEditScript::showCounter() {
  setText(textCount_, std::to_string(deckCards) + "/" + std::to_string(deck::kDeckSize));
}

// Reads activeDeck, so callers set that first.
void DeckEditScript::markTabs() {
  for (int slot = 0; slot < 2; ++slot) {
    if (!tabs_[slot]) continue;
    if (auto* image = tabs_[slot]->getComponent<engine::ui::Image>())
      image->sprite = slot == activeDeck ? "button_yellow" : "button_blue";
    if (engine::Node* label = tabs_[slot]->find("Label"))
      label->color = slot == activeDeck ? engine::Color::rgb(60, 40, 0) : engine::Color{1, 1, 1, 1};
  }
}

// The button's state is more than display: SaveDeck reads it to decide whether saving is allowed.
void DeckEditScript::setSaveEnabled(bool enabled) {
  if (buttonSaveDeck_) buttonSaveDeck_->interactable = enabled;
}

// --- Card panel, encyclopedia, save ------------------------------------------------------

bool DeckEditScript::ShowCardPanel(const Card& carta) {
  PanelCardScript* panel = PanelCardScript::find();
  std::optional<Card> record = XmlReaderScript::getCardFromID(carta.id);
  if (!panel || !record) return false;
  // Closing the panel after an evolution, destruction or creation shows the changed slot.
  panel->deckReload = [this] { LoadActiveDeck(); };
  panel->ShowPanelCard(std::move(*record), 0);
  return true;
}

void DeckEditScript::OpenPedia() { setActive(node().root().findDeep("PanelPedia"), true); }

void DeckEditScript::SaveDeck() {
  // The saving_ flag turns away a second press while a request is still under way.
  if (saving_ || !buttonSaveDeck_ || !buttonSaveDeck_->interactable) return;
  deckToSave = deck::saveOrder(deckCardsShown());
  startRoutine(SaveDeckCoroutine());
}

engine::Routine DeckEditScript::SaveDeckCoroutine() {
  saving_ = true;
  // Copied before the wait, because the active tab may be another one by the time the answer
  // arrives.
  const int slot = activeDeck;
  const std::string sent = deckToSave;
  showLoading(true);
  // Captures copies, so the text built with the key does not depend on what the page holds at that
  // moment.
  server::KeyedRequest request{.deviceBound = true, .build = [slot, sent](const std::string& key) {
                                 return server::texts::deckSave(key, slot, sent);
                               }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  // Cleared before the outcome is examined, so a failed attempt does not block later saves.
  saving_ = false;
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  // A refused save returns before the profile is written, which keeps the previously stored deck.
  if (!result.ok()) {
    server::serverSettings().recover();
    co_return;
  }
  showLoading(false);
  Utils::ShowCustomAlert(engine::localize("INFORMATION"), engine::localize("DECK SAVED"));
  // Written under the slot that was sent, not the one now active, so a tab change during the wait
  // cannot overwrite the other deck.
  profile::writePlain(slotKey(slot), sent);
  engine::prefs().flush();
  // Reloading while the other tab is active would put this deck in its strip. For the active one
  // it also turns the save button off again.
  if (slot == activeDeck) LoadDeck(slot);
}

void DeckEditScript::showLoading(bool on) { setActive(node().root().findDeep("PanelLoading"), on); }

}  // namespace quorlin
