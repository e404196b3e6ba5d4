// The profile changes and server saves the crafting screens share (the card panel, the forge
// and pit workbenches, the encyclopedia's details), so that each screen only decides what to
// show. Changes go to the local profile first and are flushed; the save then reports the new
// totals to the game server:
//   A  evolve:           collection, collectionFoil, gold, deck0, deck1, "&forge=1&evoMaxLevel="
//   B  destroy, create:  collection, collectionFoil, gold, gem, dust, "&dest=1"
//   C  pit:              collection, collectionFoil, gold, gem, "&dest=1"
// each a device-bound keyed "updateGeneric.php" with the loading overlay shown. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "client/catalogue/card.h"
#include "client/crafting/craft_rules.h"
#include "engine/core/routine.h"
#include "engine/scene/node.h"

namespace quorlin::crafting {

// Takes the copies an evolution consumes (2 at level 0, 3 at level 1) of `id`, gives one copy
// of id + 1 and puts id + 1 in place of id in "Deck0" and "Deck1". False, with nothing
// changed, when the collection does not hold the copies (or the card cannot evolve).
bool evolveInCollection(const Card& card);
// Adds `delta` (may be negative) to "Gold", "Gem" or "Dust" (plain writes, like every local
// change of a balance).
void addGold(std::int32_t delta);
void addGems(std::int32_t delta);
void addDust(std::int32_t delta);
// "Evo", "Dest" or "MaxL" + 1 (protected); returns the new value.
std::int32_t raiseEvo();
std::int32_t raiseDest();
std::int32_t raiseMaxL();
// Writes the preference store to disk.
void persist();
// One analytics event ("Evolve", "Sacrifice", "Created") about `card`.
void report(const char* event, const Card& card);
// The banners of `notices`, translated where they say so.
void showNotices(const std::vector<Notice>& notices);
// The lobby's loading overlay ("PanelLoading") and its top bar.
void showLoading(bool on);
void refreshTopBar();
// The card is in "Deck0" or "Deck1".
bool inADeck(std::int32_t id);

enum class Save { evolve, craft, pit };
// Sends save A, B or C. `stored` is true on "OK"; on anything else (a refused key or device,
// or another answer) the client is on its way to "Login" (the evolve save logs the answer
// first) and `stored` stays false. Ends with the loading overlay as it was.
engine::Routine sendSave(Save save, bool& stored);

// The owned cards (a count above 0), normal then golden, kept when `keep(id, count)` says so
// (every one without it), in the collection's display order (Utils::OrderCardList).
std::vector<std::int32_t> ownedCards(
    const std::function<bool(std::int32_t id, std::int32_t count)>& keep = {});

// Shows `card` on a card view that only shows: not draggable, taking no taps.
void showStill(engine::Node* view, const Card& card);

}  // namespace quorlin::crafting
