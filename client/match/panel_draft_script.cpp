/*
 * Runs a draft as a loop of offer, choice and next offer. Enabling the panel clears the deck and,
 * after a short wait, shows two cards and starts the countdown; a tap or the timer running out
 * both end in ChooseCard, which stores the card and makes the next offer until the deck is full.
 * The flag `offering_` is true only while an offer is open, so a choice counts once per offer. The
 * finished deck is published as a string of ids before the match goes on.
 */
#include "client/match/panel_draft_script.h"

#include <cmath>

#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/server/screen_refs.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

constexpr std::string_view kScreen = "Draft";
// Draws give up after this many tries (a catalogue far below the needed pools).
constexpr int kMostDraws = 1000;

// The node counts as inside itself. A null ancestor matches nothing, so a slot missing from the
// layout never takes a tap.
bool isInside(const engine::Node& node, const engine::Node* ancestor) {
  for (const engine::Node* n = &node; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

}  // namespace

// Rounding up turns 4.2 s into 5, and the lower bound keeps the label at 1 when no time is left.
std::string TimerDraft::label(double seconds) const {
  // The whole seconds left plus one (5, 4, 3, 2, 1), read so that a full 5 s shows 5.
  return std::to_string(std::max(1LL, static_cast<long long>(std::ceil(seconds))));
}

void TimerDraft::ended() {
  engine::log::info("Timer draft finito");
  if (scr) scr->ChooseRandomCard();
}

// The bounds apply to cards already taken: 0 to 2 give epic, 3 to 7 rare, and 8 to 14 common,
// which fills the deck of 15.
int PanelDraftScript::rarityAfter(std::size_t chosen) {
  if (chosen <= 2) return 2;
  if (chosen <= 7) return 1;
  return 0;
}

void PanelDraftScript::awake() {
  timer_ = needComponent<TimerDraft>(node(), "TimerDraft", kScreen);
  if (timer_) timer_->scr = this;
  // Returning true reports the tap as handled; taps outside both slots or between offers are left
  // alone.
  tapToken_ = CardScript::addTapHandler([this](CardScript& card) {
    if (!offering_) return false;
    if (isInside(card.node(), node().findDeep("Card1"))) return ChooseCard(1), true;
    if (isInside(card.node(), node().findDeep("Card2"))) return ChooseCard(2), true;
    return false;
  });
}

// The tap handler holds `this`, so it must not outlive the panel.
void PanelDraftScript::onDestroy() {
  if (tapToken_ >= 0) CardScript::removeTapHandler(tapToken_);
}

void PanelDraftScript::onEnable() {
  CreatedDeck.clear();
  // Taps stay without effect until GetCards has put the first offer up.
  offering_ = false;
  if (engine::Node* offer = node().findDeep("OfferPanel")) offer->setActive(true);
  if (engine::Node* waiting = node().findDeep("WaitingPanel")) waiting->setActive(false);
  if (engine::Node* count = node().findDeep("CardCount"))
    if (auto* t = count->getComponent<engine::ui::Text>()) t->text = "0/15";
  startRoutine(beginDraft());
}

engine::Routine PanelDraftScript::beginDraft() {
  co_await engine::wait(0.1);
  if (engine::Node* one = node().findDeep("Card1")) {
    one->setActive(true);
    one->setLocalPosition({-220, -100});
  }
  if (engine::Node* two = node().findDeep("Card2")) {
    two->setActive(true);
    two->setLocalPosition({220, -100});
  }
  GetCards();
  // The first choice is timed too: an idle player would hold the opponent for ever.
  if (timer_) timer_->startTimerDraft();
}

bool PanelDraftScript::isCardAlreadyChoosen(const Card& carta) const {
  for (const Card& chosen : CreatedDeck)
    if (chosen.id == carta.id) return true;
  return false;
}

// Draws at random and rejects cards already in the deck or equal to `besides`. An empty `besides`
// never equals an id, so it excludes nothing.
std::optional<Card> PanelDraftScript::draw(int rarity, std::optional<std::int32_t> besides) const {
  for (int tries = 0; tries < kMostDraws; ++tries) {
    auto card = rarity == 2   ? XmlReaderScript::pickRandomEpicNG()
                : rarity == 1 ? XmlReaderScript::pickRandomRareNG()
                              : XmlReaderScript::pickRandomCommonNG();
    // An empty pick ends the search at once instead of using up the tries.
    if (!card) return std::nullopt;
    if (!isCardAlreadyChoosen(*card) && card->id != besides) return card;
  }
  engine::log::error("Draft: no card of rarity {} left to offer", rarity);
  return std::nullopt;
}

void PanelDraftScript::GetCards() {
  const int rarity = rarityAfter(CreatedDeck.size());
  offer1 = draw(rarity, std::nullopt);
  // Passing the first card's id keeps the two offers different.
  offer2 = offer1 ? draw(rarity, offer1->id) : std::nullopt;
  if (!offer1 || !offer2) return;
  showOffer("Card1", *offer1);
  showOffer("Card2", *offer2);
  // Set last, so a choice is accepted only when both offers exist.
  offering_ = true;
}

void PanelDraftScript::showOffer(const char* slot, const Card& card) {
  engine::Node* n = node().findDeep(slot);
  engine::Node* view = n ? n->findDeep("Card") : nullptr;
  if (auto* script = view ? view->getComponent<CardScript>() : nullptr) script->setCard(card);
}

void PanelDraftScript::ChooseCard(int choosen) {
  if (!offering_ || CreatedDeck.size() >= kDeckSize) return;
  // This is a reference into the offer, so the card has to be copied into the deck before GetCards
  // replaces it.
  const std::optional<Card>& taken = choosen == 1 ? offer1 : offer2;
  if (!taken) return;
  offering_ = false;
  if (engine::Node* effect = node().findDeep(choosen == 1 ? "Particle1" : "Particle2")) {
    effect->setActive(false);  // switching on again restarts it
    effect->setActive(true);
  }
  CreatedDeck.push_back(*taken);
  if (engine::Node* count = node().findDeep("CardCount"))
    if (auto* t = count->getComponent<engine::ui::Text>())
      t->text = std::to_string(CreatedDeck.size()) + "/15";
  // The new card is already counted here, and GetCards picks the rarity from that count: after the
  // third choice the next offer is rare.
  if (CreatedDeck.size() < kDeckSize) {
    GetCards();
    if (timer_) timer_->startTimerDraft();
    return;
  }
  finish();
}

void PanelDraftScript::ChooseRandomCard() {
  ChooseCard(static_cast<int>(engine::app().random().range(1, 3)));
}

void PanelDraftScript::finish() {
  if (timer_) timer_->stopTimer();
  for (const char* slot : {"Card1", "Card2"})
    if (engine::Node* n = node().findDeep(slot)) n->setActive(false);
  std::string deck;
  // The ids are joined by commas without a trailing one: 12 and 40 become "12,40".
  for (const Card& card : CreatedDeck) deck += (deck.empty() ? "" : ",") + std::to_string(card.id);
  engine::log::info("Created deck: {}", deck);
  GameModeScript::draftDeck = deck;
  if (engine::Node* offer = node().findDeep("OfferPanel")) offer->setActive(false);
  GameScript* game = GameScript::instance();
  // Against a player the panel itself stays active because "WaitingPanel" is found beneath it;
  // otherwise the whole panel is switched off before the toss.
  if (game && game->isMultiplayer) {
    game->DraftCompleted();
    if (engine::Node* waiting = node().findDeep("WaitingPanel")) waiting->setActive(true);
    return;
  }
  node().setActive(false);
  if (game) game->makeTossSP();
}

}  // namespace quorlin
