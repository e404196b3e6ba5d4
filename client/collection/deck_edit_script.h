// DeckEditScript: the deck page "DeckS" of the lobby, where the player builds the two decks
// taken into matches from the collection. Four areas:
//   - the collection grid "Grid": nine cells "Cell0".."Cell8", each a card view "Card" and a
//     quantity label "Quantity", with "ButtonPrev", "ButtonNext" and the page label
//     "TextPage" (current page + 1, "/", page count; "0/0" when nothing passes the filters);
//   - the deck strip: 15 card views "Slot0".."Slot14" in the horizontal scroll view
//     "DeckScroll" (content "Viewport/Content"); the first `deckCards` children are the
//     deck in its stored order, the rest are hidden; the slot tabs "TabDeck0", "TabDeck1",
//     the counter "TextCount" ("n/15") and the save button "buttonSaveDeck";
//   - the filter panel "PanelFilters": 17 toggles (DeckFilterScript), "ButtonApply" and
//     "ButtonClear";
//   - the statistics panel "PanelStats" (DeckStatsScript), opened by "ButtonStats".
// Also the deck tutorial "PanelTutorialDeck" (shown while "TutorialDeck" is 0) and
// "ButtonPedia", which opens the encyclopedia panel "PanelPedia" of the lobby.
//
// Cards move by drag gestures (DeckCardDrag): a grid card dragged mostly vertically joins the
// deck when the deck rule allows, dragged sideways it turns the page; a strip card dragged
// vertically at least 15 px leaves the deck, any other drag scrolls the strip. A tap opens
// the card panel (PanelCardScript) when the lobby has one, otherwise the card's enlarged
// reading copy.
//
// The save button is enabled only when an add fills the 15th slot, and disabled after every
// load and removal; the page switcher asks before leaving while it is enabled. Saving sends
// the ordered deck with a device-bound keyed "updateGeneric.php" and stores it under
// "Deck0"/"Deck1" only when the server answers "OK"; anything else loads "Login".
//
// A stored deck that holds fewer than 15 cards (a new account's empty second slot) or pieces
// that are no card shows the cards it has; the rest of the strip stays hidden. Main thread
// only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/catalogue/card.h"
#include "client/collection/deck_rules.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class Node;
namespace ui {
class Button;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class CardScript;
class DeckFilterScript;

class DeckEditScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "DeckEditScript"; }
  void describe(nlohmann::json& out) const override;

  // --- State --------------------------------------------------------------------------
  deck::Filters filters{};
  bool isRarityFilterActive = false;
  bool isLevelFilterActive = false;
  bool isAbilityFilterActive = false;
  bool isTypeFilterActive = false;
  std::vector<std::string> collectionSplit;
  std::vector<std::string> collectionSplitFoil;
  int numFound = 0;
  std::vector<std::int32_t> foundCollectionSplit;
  int pagNumTotal = 0;
  int currentPage = 0;
  std::vector<std::string> deckSplit;
  int deckCards = 0;
  int activeDeck = 0;
  std::string deckToSave;

  // --- Operations ---------------------------------------------------------------------
  void CloseTutorial();
  void ClearFiltersAndLoadCollection();
  // Sets one toggle's filter and goes back to the first page; the grid changes only with the
  // next LoadCollectionWithFilters.
  void AddFilter(bool filterActive, int filterID);
  void LoadCollectionWithFilters();
  bool isCardToShow(std::int32_t id) const;
  void LoadActiveDeck();
  // Shows slot `deckN` (0 or 1), discarding unsaved edits of the other.
  void SwitchDeck(int deckN);
  void LoadDeck(int deck);
  void GetPage(int page);
  void ReloadPage();
  void NextPage();
  void PrevPage();
  // Turns the page the way a swipe moved the pages: x equal to 1 is the next page, anything
  // else the previous one.
  void OnCollectionMoved(engine::Vec2 direction);
  // A strip card leaves the deck; a grid card joins it when CanAdd allows.
  void AddOrRemove(CardScript& card);
  bool CanAdd(const CardScript& card) const;
  // The card panel for that card with effect 0; false when the lobby has no card panel.
  bool ShowCardPanel(const Card& carta);
  // Sends the deck when the save button is enabled (a routine; see the header comment).
  void SaveDeck();
  // Opens the lobby's encyclopedia panel "PanelPedia", when there is one.
  void OpenPedia();

  // --- Views --------------------------------------------------------------------------
  bool isStripCard(const CardScript& card) const;
  bool isGridCard(const CardScript& card) const;
  // The cards of the filled strip slots, in strip order.
  std::vector<const Card*> deckCardsShown() const;
  engine::ui::ScrollView* strip() const { return deckScroll_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Routine SaveDeckCoroutine();
  engine::Routine scrollStripLater(float normalizedX);
  void showCounter();
  void showPageLabel();
  void markTabs();
  void setSaveEnabled(bool enabled);
  void showLoading(bool on);
  engine::Node* stripContent() const;

  engine::Node* root_ = nullptr;
  std::array<engine::Node*, deck::kCellsPerPage> cells_{};
  std::array<CardScript*, deck::kCellsPerPage> cellCards_{};
  engine::ui::ScrollView* deckScroll_ = nullptr;
  engine::ui::Text* textPage_ = nullptr;
  engine::ui::Text* textCount_ = nullptr;
  engine::ui::Button* buttonSaveDeck_ = nullptr;
  engine::Node* tabs_[2] = {nullptr, nullptr};
  engine::Node* panelTutorial_ = nullptr;
  engine::Node* panelFilters_ = nullptr;
  engine::Node* panelStats_ = nullptr;
  engine::Node* buttonPedia_ = nullptr;
  std::vector<DeckFilterScript*> filterToggles_;
  int tapToken_ = 0;
  bool saving_ = false;
};

}  // namespace quorlin
