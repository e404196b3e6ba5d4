// The economy checks of a save: the client reports absolute totals of gold, gems, dust and
// cards, and the change from the stored totals must be explained by the one action the save's
// parameters stand for (a purchase at the shop's price, a prize the server granted, a craft by
// the crafting tables), priced by protocol/economy.h. Each rule can be enforced (the save is
// refused), only logged (stored and audit-logged) or switched off.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "services/game-server/catalogue.h"

namespace gameserver {

enum class RuleMode { off, log, enforce };

// The rules, in the order of their settings ([economy] in the server's config).
enum class EconomyRule { currencyRise, cardRise, price };
inline constexpr std::array<const char*, 3> kEconomyRuleNames = {"currency_rise", "card_rise",
                                                                 "price"};

struct EconomySettings {
  // currency_rise: gold, gems or dust rise by more than the save's action pays.
  // card_rise: cards appear that the action does not give (too many, wrong rarity or level).
  // price: the action gave something without its price being paid.
  std::array<RuleMode, 3> modes = {RuleMode::enforce, RuleMode::log, RuleMode::log};
  // Largest campaign stage prize in gold and in gems (a stage save pays one of them or a card).
  std::int32_t stageGold = 1000, stageGems = 100;
  RuleMode mode(EconomyRule rule) const { return modes[static_cast<std::size_t>(rule)]; }
};

// The action a save stands for, from its parameters and flags.
enum class SaveCause {
  none,         // no currency or card change is explained (deck, push, provisional defeat)
  shop,         // a pack, a daily deal card or gold bought with gems
  grantedCard,  // cards of a chest opened or a daily card prize (the lobby's card save)
  stagePrize,   // a won campaign stage
  video,        // a rewarded video after a match
  daily,        // the daily prize
  wheel,        // a wheel spin
  mine,         // a dig or a collection
  arenaPrize,   // a tournament prize
  evolve,       // the forge or the card panel's evolve
  craft,        // destroy (card panel, pit) or create (card panel, encyclopedia)
};
const char* causeName(SaveCause cause);

// Prizes the server granted and the client has not saved yet: cards by pick rarity, and
// rewarded videos (one per match the server counted).
struct Grants {
  std::array<std::int32_t, 3> cards{};
  std::int32_t videos = 0;
  bool operator==(const Grants&) const = default;
};

struct Balances {
  std::int64_t gold = 0, gems = 0, dust = 0;
};

// One card entry's change: a base id, or base + 10000 for the foil version.
struct CardChange {
  std::int32_t id = 0, change = 0;
};

struct SaveFacts {
  SaveCause cause = SaveCause::none;
  Balances before, after;
  std::vector<CardChange> cards;  // entries that changed, ascending ids
  std::int32_t mining = 0;        // stored mine progress before the save
  std::int32_t dailyIndex = 0;    // stored index of the daily prize being claimed
  std::int32_t rank = 0;          // rank of the stored rating (the wheel's prizes grow with it)
  std::int32_t arenaPrize = 0;    // the largest prize of the tournament being collected
  Grants grants;                  // stored before the save
};

struct Breach {
  EconomyRule rule;
  std::string detail;
};

struct EconomyVerdict {
  std::vector<Breach> breaches;  // every rule the save breaks, whatever its mode
  Grants grants;                 // after the save: what it collected removed, what it earned added
};

// The card entries that differ between the stored and the saved collections.
std::vector<CardChange> cardChanges(const std::vector<std::int32_t>& baseBefore,
                                    const std::vector<std::int32_t>& baseAfter,
                                    const std::vector<std::int32_t>& foilBefore,
                                    const std::vector<std::int32_t>& foilAfter);

EconomyVerdict checkSave(const SaveFacts& facts, const CardCatalogue& catalogue,
                         const EconomySettings& settings);

// "+3,-12x2" for the ledger: each changed entry with its sign and count.
std::string cardChangesText(const std::vector<CardChange>& cards);

}  // namespace gameserver
