// The shop's rules that need no screen: what each of the nine items costs and in which
// currency (from the shared price table, protocol/economy.h), which class of card a pack's
// draw gives, the pack flags a save sends for a found card, the countdown text of the daily
// deal, and the reading of the deal's answer. Plain functions of their inputs; any int input
// is accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/catalogue/card.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"

namespace quorlin::shop {

// The nine items of the shop (what its buttons pass to BuyItem).
inline constexpr std::int32_t kItemCount = 9;
inline constexpr std::int32_t kBasicPack = 0, kRarePack = 1, kEpicPack = 2, kFirstGold = 3,
                              kFirstDealCard = 6;
bool isItem(std::int32_t item);
bool isPack(std::int32_t item);      // 0, 1, 2
bool isGold(std::int32_t item);      // 3, 4, 5
bool isDealCard(std::int32_t item);  // 6, 7, 8: deal slots 1, 2, 3

struct Price {
  profile::IntKey currency;  // keys::Gold or keys::Gem
  std::int32_t amount = 0;
};
// REQUIRES isItem(item).
Price priceOf(std::int32_t item);
// The balance of the item's currency covers its price; false for no item.
bool canPay(std::int32_t item);
// Gems that buy `gold` (500, 5000 or 20000); nullopt for any other amount.
std::optional<std::int32_t> gemsForGold(std::int32_t gold);

// The class of card a pack gives: 1 common, 2 rare, 3 epic (0: none, the last purchase was
// no pack).
enum class Found : std::int32_t { none = 0, common = 1, rare = 2, epic = 3 };
// The numbers each pack draws from: 0..3999 for the basic pack, 0..249 for the rare pack.
inline constexpr std::int32_t kBasicDraws = 4000, kRareDraws = 250;
// Basic pack: 0 epic, 1..60 rare, otherwise common.
Found basicPackClass(std::int32_t n);
// Rare pack: 0 epic, otherwise rare.
Found rarePackClass(std::int32_t n);
// The rarity (0, 1, 2) a class draws.
std::int32_t rarityOf(Found found);

// The card a purchase found and its class; each save carries the one of its own purchase.
struct FoundCard {
  Found found = Found::none;
  std::optional<Card> card;
};
// The flags of updateGeneric.php for a purchase: cardB for any pack, cardRare / cardEpic by
// class, cardFoil for a foil card; none for a deal card or gold.
server::texts::FoundCards flagsOf(const FoundCard& found);

// "HH:MM:SS" with the total hours (90061 s -> "25:01:01"); below 0 reads "00:00:00".
std::string countdownText(double seconds);

// The daily deal of shop_rotation.php: "slot1/slot2/slot3/deal start/server time".
struct Deal {
  Card slots[3];
  double secondsLeft = 0;  // deal start + one day - server time
};
// nullopt for an answer that is not five fields, whose dates do not read, or that names a
// card the catalogue does not hold.
std::optional<Deal> readDeal(std::string_view answer);

}  // namespace quorlin::shop
