/*
 * Holds the shop's arithmetic and lookups, apart from any screen. Item numbers index the shared
 * price table, which yields prices and the gems due for an amount of gold. Pack draws turn a
 * number into a class of card, and that class then decides the rarity to pick and the flags to
 * send. The deal's answer is parsed whole or rejected.
 */
#include "client/shop/shop_rules.h"

#include <cmath>
#include <vector>

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/date_time.h"
#include "engine/core/text.h"
#include "protocol/economy.h"

namespace quorlin::shop {
namespace {

namespace keys = profile::keys;
namespace eco = protocol::economy;
constexpr double kDealSeconds = 86400;

}  // namespace

bool isItem(std::int32_t item) { return item >= 0 && item < kItemCount; }
bool isPack(std::int32_t item) { return item >= kBasicPack && item < kFirstGold; }
bool isGold(std::int32_t item) { return item >= kFirstGold && item < kFirstDealCard; }
bool isDealCard(std::int32_t item) { return item >= kFirstDealCard && item < kItemCount; }

Price priceOf(std::int32_t item) {
  // The table is read with at(), so an index outside it throws instead of reading past the end.
  // canPay tests isItem first for this reason.
  const eco::ShopItem& row = eco::kShop.at(static_cast<std::size_t>(item));
  if (row.goldPrice > 0) return {keys::Gold, row.goldPrice};
  return {keys::Gem, row.gemPrice};
}

bool canPay(std::int32_t item) {
  if (!isItem(item)) return false;
  const Price price = priceOf(item);
  return profile::read(price.currency) >= price.amount;
}

std::optional<std::int32_t> gemsForGold(std::int32_t gold) {
  // Without this test an amount of 0 would match any row whose goldGiven is 0.
  if (gold <= 0) return std::nullopt;
  for (const eco::ShopItem& row : eco::kShop)
    if (row.goldGiven == gold) return row.gemPrice;
  return std::nullopt;
}

Found basicPackClass(std::int32_t n) {
  if (n == 0) return Found::epic;
  // If the 4000 numbers are equally likely, 60 of them give a rare card, which is 1.5 %, and a
  // single one gives an epic.
  if (n >= 1 && n <= 60) return Found::rare;
  return Found::common;
}

Found rarePackClass(std::int32_t n) { return n == 0 ? Found::epic : Found::rare; }

std::int32_t rarityOf(Found found) {
  return found == Found::epic ? 2 : found == Found::rare ? 1 : 0;
}

server::texts::FoundCards flagsOf(const FoundCard& found) {
  if (found.found == Found::none) return {};
  return {.pack = true,
          .rare = found.found == Found::rare,
          .epic = found.found == Found::epic,
          .foil = found.card && found.card->isFoil};
}

std::string countdownText(double seconds) {
  // Fractions are dropped: 3725.9 becomes 3725 and reads \"01:02:05\".
  const auto whole = static_cast<std::int64_t>(std::floor(std::max(0.0, seconds)));
  using engine::text::pad;
  return pad(whole / 3600) + ":" + pad(whole / 60 % 60) + ":" + pad(whole % 60);
}

std::optional<Deal> readDeal(std::string_view answer) {
  const std::vector<std::string> fields = engine::text::split(answer, '/');
  if (fields.size() != 5) return std::nullopt;
  Deal deal;
  for (int slot = 0; slot < 3; ++slot) {
    std::optional<Card> card = XmlReaderScript::getCardFromID(fields[slot]);
    if (!card) return std::nullopt;
    deal.slots[slot] = std::move(*card);
  }
  const auto started = engine::parseDateTime(fields[3]);
  const auto now = engine::parseDateTime(fields[4]);
  if (!started || !now) return std::nullopt;
  // A deal started 6 hours ago leaves 86400 - 21600 = 64800 s. The result is negative once more
  // than a day has passed.
  deal.secondsLeft = kDealSeconds - static_cast<double>(engine::secondsBetween(*started, *now));
  return deal;
}

}  // namespace quorlin::shop
