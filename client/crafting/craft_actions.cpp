/*
 * Applies crafting changes to the local profile and sends the matching save to the game server. A
 * screen changes the collection, balances and counters, calls persist to flush them, and then
 * awaits sendSave. sendSave is given no amounts, just the kind of save, so the profile must hold
 * the new totals before it runs. The remaining helpers serve the screens' display: notices,
 * overlay, top bar, owned cards and still card views.
 */
#include "client/crafting/craft_actions.h"

#include <charconv>

#include "client/catalogue/collection_strings.h"
#include "client/lobby/top_bar_script.h"
#include "client/match/card_script.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "client/shell/notices.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/ui/canvas_group.h"
#include "protocol/economy.h"

namespace quorlin::crafting {
namespace {

namespace keys = profile::keys;

// There is no floor at 0, so a charge has to be checked against the balance before it is taken.
void add(profile::IntKey key, std::int32_t delta) {
  profile::writePlain(key, profile::read(key) + delta);
}

// Returns the count after the increase, the value evolveNotices and destroyNotices compare: the
// first destruction yields 1.
std::int32_t raise(profile::IntKey key) {
  const std::int32_t value = profile::read(key) + 1;
  profile::writeProtected(key, value);
  return value;
}

}  // namespace

// The next level of a card is the next id. Both collection changes must succeed before a deck is
// touched, so a failed evolution leaves the decks alone. Nothing is flushed here; that takes a
// call to persist.
bool evolveInCollection(const Card& card) {
  const std::int32_t copies = protocol::economy::evolveCopies(card.level);
  if (copies == 0 || Utils::getQuantityFromCollection(card.id) < copies) return false;
  if (!Utils::ModifyCollection(card.id, -copies)) return false;
  if (!Utils::ModifyCollection(card.id + 1, 1)) {
    Utils::ModifyCollection(card.id, copies);  // no next level after all: give them back
    return false;
  }
  // The decks switch to the evolved card even when copies of the old level remain.
  for (profile::StringKey deck : {keys::Deck0, keys::Deck1})
    profile::writePlain(deck, Utils::replaceCardInDeck(card.id, card.id + 1, profile::read(deck)));
  return true;
}

void addGold(std::int32_t delta) { add(keys::Gold, delta); }
void addGems(std::int32_t delta) { add(keys::Gem, delta); }
void addDust(std::int32_t delta) { add(keys::Dust, delta); }
std::int32_t raiseEvo() { return raise(keys::Evo); }
std::int32_t raiseDest() { return raise(keys::Dest); }
std::int32_t raiseMaxL() { return raise(keys::MaxL); }

void persist() { engine::prefs().flush(); }

void report(const char* event, const Card& card) {
  if (auto* analytics = engine::app().find<engine::Analytics>())
    analytics->event(event, eventFields(profile::read(keys::Id), card));
}

void showNotices(const std::vector<Notice>& notices) {
  for (const Notice& n : notices)
    Utils::ShowPopDown(n.translate ? engine::localize(n.title) : n.title, engine::localize(n.text));
}

void showLoading(bool on) {
  if (engine::Node* loading = engine::scenes().find("PanelLoading")) loading->setActive(on);
}

void refreshTopBar() {
  if (engine::Node* bar = engine::scenes().find("TopBar"))
    if (auto* script = bar->getComponent<TopBarScript>()) script->RefreshBar();
}

bool inADeck(std::int32_t id) { return Utils::isCardInAnyDecks(id); }

// `stored` is a reference that the suspended routine keeps using, so the caller's variable must
// outlive it. It turns true only on the last line, which makes each early return count as not
// stored. The overlay is switched on here but not off again by this routine.
engine::Routine sendSave(Save save, bool& stored) {
  stored = false;
  showLoading(true);
  server::KeyedRequest request{.deviceBound = true,
                               .build =
                                   [save](const std::string& key) {
                                     if (save == Save::evolve)
                                       return server::texts::evolveSave(key);
                                     // Craft and pit share one request text; the flag is true for
                                     // craft and false for pit.
                                     return server::texts::craftSave(key, save == Save::craft);
                                   },
                               .form = {}};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  if (!result.ok()) {
    if (save == Save::evolve) engine::log::info("{}", result.answer);
    server::serverSettings().recover();
    co_return;
  }
  stored = true;
}

std::vector<std::int32_t> ownedCards(
    const std::function<bool(std::int32_t id, std::int32_t count)>& keep) {
  std::vector<std::int32_t> ids;
  // A card's id is its position in the count list plus the offset, so entry 5 of the foil list is
  // 5 + kFoilOffset.
  for (std::int32_t offset : {0, kFoilOffset}) {
    const auto counts = Utils::FromStringToArray(
        profile::read(offset == 0 ? keys::Collection : keys::CollectionFoil));
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const std::int32_t id = static_cast<std::int32_t>(i) + offset;
      // An entry that is no count reads 0, as everywhere.
      std::int32_t count = 0;
      const char* end = counts[i].data() + counts[i].size();
      // The whole entry must be digits: "3x" stops before its end and reads 0. An empty or
      // overflowing entry passes this test, but from_chars then leaves count at its initial 0.
      if (std::from_chars(counts[i].data(), end, count).ptr != end) count = 0;
      if (count > 0 && (!keep || keep(id, count))) ids.push_back(id);
    }
  }
  return Utils::OrderCardList(ids);
}

void showStill(engine::Node* view, const Card& card) {
  if (!view) return;
  auto* script = view->getComponent<CardScript>();
  if (!script) return;
  script->setCard(card);
  script->setDraggable(false);
  if (auto* group = view->getComponent<engine::ui::CanvasGroup>()) group->blocksRaycasts = false;
}

}  // namespace quorlin::crafting
