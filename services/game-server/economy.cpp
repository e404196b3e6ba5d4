#include "services/game-server/economy.h"

#include <algorithm>

#include "protocol/economy.h"

namespace gameserver {
namespace {

namespace eco = protocol::economy;

// What a save changed, split into what it gained and what it gave up.
struct Change {
  std::int64_t goldUp = 0, gemsUp = 0, dustUp = 0, goldDown = 0, gemsDown = 0, dustDown = 0;
  std::vector<CardChange> added, removed;  // removed holds positive counts
  std::int64_t addedCount = 0, removedCount = 0;
};

Change changeOf(const SaveFacts& f) {
  Change c;
  auto split = [](std::int64_t before, std::int64_t after, std::int64_t& up, std::int64_t& down) {
    up = std::max<std::int64_t>(0, after - before);
    down = std::max<std::int64_t>(0, before - after);
  };
  split(f.before.gold, f.after.gold, c.goldUp, c.goldDown);
  split(f.before.gems, f.after.gems, c.gemsUp, c.gemsDown);
  split(f.before.dust, f.after.dust, c.dustUp, c.dustDown);
  for (const auto& card : f.cards) {
    if (card.change > 0) {
      c.added.push_back(card);
      c.addedCount += card.change;
    } else if (card.change < 0) {
      c.removed.push_back({card.id, -card.change});
      c.removedCount -= card.change;
    }
  }
  return c;
}

class Judge {
 public:
  Judge(const SaveFacts& facts, const CardCatalogue& catalogue, const EconomySettings& settings)
      : f_(facts), c_(changeOf(facts)), catalogue_(catalogue), settings_(settings) {
    verdict_.grants = facts.grants;
  }

  EconomyVerdict run() {
    switch (f_.cause) {
      case SaveCause::none:
        currencyAtMost(0, 0, 0), noCardsAdded();
        break;
      case SaveCause::shop:
        shop();
        break;
      case SaveCause::grantedCard:
        grantedCards();
        break;
      case SaveCause::stagePrize:
        stagePrize();
        break;
      case SaveCause::video:
        video();
        break;
      case SaveCause::daily:
        daily();
        break;
      case SaveCause::wheel:
        wheel();
        break;
      case SaveCause::mine:
        mine();
        break;
      case SaveCause::arenaPrize:
        arenaPrize();
        break;
      case SaveCause::evolve:
        evolve();
        break;
      case SaveCause::craft:
        craft();
        break;
    }
    return std::move(verdict_);
  }

 private:
  void breach(EconomyRule rule, std::string detail) {
    verdict_.breaches.push_back({rule, std::move(detail)});
  }

  // Rises beyond what the action pays.
  void currencyAtMost(std::int64_t gold, std::int64_t gems, std::int64_t dust) {
    auto check = [&](std::int64_t up, std::int64_t allowed, const char* what) {
      if (up > allowed)
        breach(EconomyRule::currencyRise, std::string(what) + " +" + std::to_string(up) +
                                              ", explained +" + std::to_string(allowed));
    };
    check(c_.goldUp, gold, "gold");
    check(c_.gemsUp, gems, "gems");
    check(c_.dustUp, dust, "dust");
  }

  void noCardsAdded() {
    if (c_.addedCount > 0)
      breach(EconomyRule::cardRise, std::to_string(c_.addedCount) + " card(s) with no cause");
  }

  const CardCatalogue::Card* cardOf(std::int32_t id) const {
    return catalogue_.isCard(id) ? &catalogue_.card(id) : nullptr;
  }

  // Cards of a random pick: level-0 cards of the catalogue, never a treasure goblin.
  bool pickable(std::int32_t id) const {
    const auto* card = cardOf(id);
    return card && card->level == 0 && !CardCatalogue::isTreasureGoblin(id);
  }

  // The one card a shop purchase adds, and that its price was paid.
  void shop() {
    if (c_.addedCount == 0) return buyGold();
    currencyAtMost(0, 0, 0);
    if (c_.addedCount > 1 || !pickable(c_.added[0].id))
      return breach(EconomyRule::cardRise, "a purchase gives one level-0 card");
    int rarity = cardOf(c_.added[0].id)->rarity;
    for (const auto& item : eco::kShop)
      if (rarity >= 0 && rarity < 3 && item.picks[static_cast<std::size_t>(rarity)] &&
          (item.goldPrice > 0 ? c_.goldDown >= item.goldPrice : c_.gemsDown >= item.gemPrice))
        return;
    breach(EconomyRule::price, "card of rarity " + std::to_string(rarity) + " not paid for");
  }

  // Gold bought with gems: the gold of one item, for at least its gems.
  void buyGold() {
    currencyAtMost(c_.goldUp, 0, 0);
    if (c_.goldUp == 0) return;
    for (const auto& item : eco::kShop)
      if (item.goldGiven == c_.goldUp) {
        if (c_.gemsDown < item.gemPrice)
          breach(EconomyRule::price, std::to_string(item.goldGiven) + " gold for " +
                                         std::to_string(c_.gemsDown) + " gems");
        return;
      }
    breach(EconomyRule::currencyRise, "gold +" + std::to_string(c_.goldUp) + " is no shop item");
  }

  // Each card added takes one card the server granted of its rarity.
  void grantedCards() {
    currencyAtMost(0, 0, 0);
    auto& owed = verdict_.grants.cards;
    for (const auto& card : c_.added) {
      int rarity = pickable(card.id) ? cardOf(card.id)->rarity : -1;
      for (std::int32_t n = 0; n < card.change; ++n) {
        if (rarity < 0 || rarity > 2 || owed[static_cast<std::size_t>(rarity)] == 0)
          return breach(EconomyRule::cardRise,
                        "card " + std::to_string(card.id) + " was not granted");
        --owed[static_cast<std::size_t>(rarity)];
      }
    }
  }

  // One prize: a card, or gold, or gems.
  void stagePrize() {
    if (c_.addedCount > 1) breach(EconomyRule::cardRise, "a stage gives one card");
    if (c_.addedCount == 1 || c_.gemsUp > 0)
      currencyAtMost(0, c_.addedCount == 1 ? 0 : settings_.stageGems, 0);
    else
      currencyAtMost(settings_.stageGold, 0, 0);
  }

  void video() {
    noCardsAdded();
    if (c_.goldUp == 0) return currencyAtMost(0, 0, 0);
    if (verdict_.grants.videos == 0)
      return breach(EconomyRule::currencyRise, "a video prize with no match played");
    --verdict_.grants.videos;
    currencyAtMost(eco::kVideoGold, 0, 0);
  }

  // The daily save pays gold or gems; a card prize is granted and saved by the lobby's card
  // save that follows.
  void daily() {
    noCardsAdded();
    auto prize = eco::dailyPrize(f_.dailyIndex);
    currencyAtMost(prize.gold, prize.gems, 0);
    if (prize.pick != eco::Pick::none)
      verdict_.grants.cards[static_cast<std::size_t>(prize.pick)] += prize.cards;
  }

  void wheel() {
    noCardsAdded();
    std::int64_t gold = 0, gems = 0;
    const float multiplier = eco::wheelMultiplier(f_.rank);
    for (const auto& zone : eco::kWheel)
      if (c_.gemsUp > 0 ? zone.gems > 0 : zone.gold > 0) {
        gold = std::max<std::int64_t>(gold, eco::wheelPrize(zone.gold, multiplier));
        gems = std::max<std::int64_t>(gems, eco::wheelPrize(zone.gems, multiplier));
      }
    currencyAtMost(gold, gems, 0);
  }

  // A collection pays the gems of the stored progress; a dig costs its price and may find the
  // goblin deep in the mine.
  void mine() {
    bool collects = f_.mining >= eco::kCollectFrom && c_.gemsUp > 0;
    if (collects) {
      noCardsAdded();
      return currencyAtMost(0, eco::collectPrize(f_.mining), 0);
    }
    currencyAtMost(0, 0, 0);
    bool goblin = c_.addedCount == 1 && c_.added[0].id == eco::kGoblinCard;
    if (c_.addedCount > 0 && !(goblin && f_.mining >= eco::kGoblinFrom))
      breach(EconomyRule::cardRise, "a dig finds only the goblin card, from progress 71");
    if (c_.goldDown < eco::digPrice(f_.mining))
      breach(EconomyRule::price, "a dig costs " + std::to_string(eco::digPrice(f_.mining)) +
                                     " gold, paid " + std::to_string(c_.goldDown));
  }

  void arenaPrize() {
    if (c_.addedCount > 1 || (c_.addedCount == 1 && !pickable(c_.added[0].id)))
      breach(EconomyRule::cardRise, "a tournament prize is one level-0 card");
    currencyAtMost(f_.arenaPrize, f_.arenaPrize, 0);
  }

  // Two or three copies of a card become one copy of the next level, for gold.
  void evolve() {
    currencyAtMost(0, 0, 0);
    if (c_.addedCount == 0 && c_.removedCount == 0) return;
    const CardChange* up = c_.added.size() == 1 ? &c_.added[0] : nullptr;
    const CardChange* down = c_.removed.size() == 1 ? &c_.removed[0] : nullptr;
    const auto* from = down ? cardOf(down->id) : nullptr;
    if (!up || !down || !from || up->change != 1 || up->id != down->id + 1 ||
        down->change != eco::evolveCopies(from->level))
      return breach(EconomyRule::cardRise,
                    "an evolve turns 2 or 3 copies into one of the next level");
    std::int64_t price = eco::evolveForgeGold(from->rarity, from->level);
    if (c_.goldDown < price)
      breach(EconomyRule::price, "evolving costs " + std::to_string(price) + " gold, paid " +
                                     std::to_string(c_.goldDown));
  }

  // Destroying gives up one copy for dust (card panel), gold or gems (pit); creating pays dust
  // for one copy.
  void craft() {
    if (c_.addedCount == 0 && c_.removedCount == 0) return currencyAtMost(0, 0, 0);
    if (c_.removedCount == 1 && c_.addedCount == 0) {
      std::int32_t id = c_.removed[0].id;
      const auto* card = cardOf(id);
      if (!card) return currencyAtMost(0, 0, 0);
      bool golden = CardCatalogue::isFoil(id);
      if (c_.dustUp > 0)
        return currencyAtMost(0, 0, eco::destroyDust(card->rarity, card->level, golden));
      if (golden) return currencyAtMost(0, eco::pitGems(card->rarity, card->level), 0);
      return currencyAtMost(eco::pitGold(card->rarity, card->level), 0, 0);
    }
    currencyAtMost(0, 0, 0);
    if (c_.addedCount != 1 || c_.removedCount != 0 || !cardOf(c_.added[0].id))
      return breach(EconomyRule::cardRise, "a craft destroys or creates one card");
    std::int32_t id = c_.added[0].id;
    const auto* card = cardOf(id);
    std::int64_t price = eco::createDust(card->rarity, card->level, CardCatalogue::isFoil(id));
    if (c_.dustDown < price)
      breach(EconomyRule::price, "creating costs " + std::to_string(price) + " dust, paid " +
                                     std::to_string(c_.dustDown));
  }

  const SaveFacts& f_;
  Change c_;
  const CardCatalogue& catalogue_;
  const EconomySettings& settings_;
  EconomyVerdict verdict_;
};

}  // namespace

const char* causeName(SaveCause cause) {
  switch (cause) {
    case SaveCause::none:
      return "save";
    case SaveCause::shop:
      return "shop";
    case SaveCause::grantedCard:
      return "granted card";
    case SaveCause::stagePrize:
      return "stage prize";
    case SaveCause::video:
      return "video prize";
    case SaveCause::daily:
      return "daily prize";
    case SaveCause::wheel:
      return "wheel";
    case SaveCause::mine:
      return "mine";
    case SaveCause::arenaPrize:
      return "tournament prize";
    case SaveCause::evolve:
      return "evolve";
    case SaveCause::craft:
      return "craft";
  }
  return "save";
}

std::vector<CardChange> cardChanges(const std::vector<std::int32_t>& baseBefore,
                                    const std::vector<std::int32_t>& baseAfter,
                                    const std::vector<std::int32_t>& foilBefore,
                                    const std::vector<std::int32_t>& foilAfter) {
  std::vector<CardChange> out;
  auto walk = [&](const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after,
                  std::int32_t offset) {
    std::size_t n = std::max(before.size(), after.size());
    for (std::size_t i = 0; i < n; ++i) {
      std::int64_t was = i < before.size() ? before[i] : 0, now = i < after.size() ? after[i] : 0;
      if (was != now)
        out.push_back(
            {static_cast<std::int32_t>(i) + offset, static_cast<std::int32_t>(now - was)});
    }
  };
  walk(baseBefore, baseAfter, 0);
  walk(foilBefore, foilAfter, eco::kFoilOffset);
  return out;
}

EconomyVerdict checkSave(const SaveFacts& facts, const CardCatalogue& catalogue,
                         const EconomySettings& settings) {
  EconomyVerdict verdict = Judge(facts, catalogue, settings).run();
  auto off = [&](const Breach& b) { return settings.mode(b.rule) == RuleMode::off; };
  verdict.breaches.erase(std::remove_if(verdict.breaches.begin(), verdict.breaches.end(), off),
                         verdict.breaches.end());
  return verdict;
}

std::string cardChangesText(const std::vector<CardChange>& cards) {
  std::string out;
  for (const auto& card : cards) {
    if (!out.empty()) out += ',';
    out += (card.change > 0 ? "+" : "-") + std::to_string(card.id);
    if (std::abs(card.change) > 1) out += "x" + std::to_string(std::abs(card.change));
  }
  return out;
}

}  // namespace gameserver
