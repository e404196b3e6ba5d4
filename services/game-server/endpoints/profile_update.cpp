// "updateGeneric.php": the keyed save of profile values. Values are the client's new absolute
// totals; flags raise the server's own counters. Every parameter is checked before anything
// is stored, and the whole update is one transaction: either all of it is stored ("OK") or
// nothing ("-1").
#include <spdlog/spdlog.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "protocol/rating.h"
#include "services/game-server/ceilings.h"
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/ledger.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/validation.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

struct Update {
  std::optional<std::string> collection, collectionFoil, deck0, deck1, pushId;
  std::optional<std::vector<std::int32_t>> collectionCounts, foilCounts, deck0Ids, deck1Ids;
  std::optional<std::int32_t> gold, gem, dust, starterOffer, elo, enemy, daily, mine, tprize,
      evoMaxLevel;
  bool cardB = false, cardRare = false, cardEpic = false, cardFoil = false, dest = false,
       forge = false, wheel = false;
};

std::int64_t totalCopies(const std::vector<std::int32_t>& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
}

// Parses and range-checks every parameter; "" when all are acceptable, else the reason.
std::string parseUpdate(const Params& params, const CardCatalogue& catalogue, Update& u) {
  static const std::set<std::string_view> kProtocol = {"id", "id_key", "key", "crypt"};
  for (const auto& item : params.items()) {
    // Named references rather than a structured binding: the lambdas below capture them.
    const std::string& name = item.first;
    const std::string& value = item.second;
    if (params.count(name) != 1) return "repeated parameter " + name;
    auto number = [&](std::optional<std::int32_t>& out, std::int32_t min, std::int32_t max) {
      auto n = parseInt32(value);
      if (!n || *n < min || *n > max) return false;
      out = n;
      return true;
    };
    auto flag = [&](bool& out) { return value == "1" && (out = true); };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    bool ok = true;
    if (kProtocol.count(name)) continue;
    if (!isFieldOf(name, {&wire::kUpdateGeneric, &wire::kArenaPrize}))
      return "unknown parameter " + name;
    if (name == "collection") {
      u.collectionCounts = parseCollection(value, catalogue.size());
      u.collection = value;
      ok = u.collectionCounts.has_value();
    } else if (name == "collectionFoil") {
      u.foilCounts = parseCollection(value, catalogue.size());
      u.collectionFoil = value;
      ok = u.foilCounts.has_value();
    } else if (name == "deck0" || name == "deck1") {
      auto ids = parseDeck(value, catalogue);
      (name == "deck0" ? u.deck0Ids : u.deck1Ids) = ids;
      (name == "deck0" ? u.deck0 : u.deck1) = value;
      ok = ids.has_value();
    } else if (name == "gold") {
      ok = number(u.gold, 0, kMax);
    } else if (name == "gem") {
      ok = number(u.gem, 0, kMax);
    } else if (name == "dust") {
      ok = number(u.dust, 0, kMax);
    } else if (name == "starterOffer") {
      ok = number(u.starterOffer, 0, 1);
    } else if (name == "elo") {
      ok = number(u.elo, std::numeric_limits<std::int32_t>::min(), kMax);
    } else if (name == "id_enemy") {
      ok = number(u.enemy, 1, kMax);
    } else if (name == "daily") {
      ok = number(u.daily, 0, 14);
    } else if (name == "mine") {
      ok = number(u.mine, 0, 100);
    } else if (name == "tprize") {
      ok = number(u.tprize, 1, kMax);
    } else if (name == "evoMaxLevel") {
      ok = number(u.evoMaxLevel, 0, kMax);
    } else if (name == "ID_OS") {
      u.pushId = value;
      ok = isPushId(value);
    } else if (name == "cardB") {
      ok = flag(u.cardB);
    } else if (name == "cardRare") {
      ok = flag(u.cardRare);
    } else if (name == "cardEpic") {
      ok = flag(u.cardEpic);
    } else if (name == "cardFoil") {
      ok = flag(u.cardFoil);
    } else if (name == "dest") {
      ok = flag(u.dest);
    } else if (name == "forge") {
      ok = flag(u.forge);
    } else if (name == "wheel") {
      ok = flag(u.wheel);
    } else {
      return "unknown parameter " + name;
    }
    if (!ok) return "bad value of " + name;
  }
  if (u.elo.has_value() != u.enemy.has_value()) return "elo and id_enemy go together";
  if (u.evoMaxLevel && !u.forge) return "evoMaxLevel without forge";
  return "";
}

std::int32_t minutesSince(std::int64_t then, std::int64_t now) {
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, (now - then) / 60));
}

// What a save adds to the collections, for the flags that count cards found in a pack.
struct CardsAdded {
  bool any = false, rare = false, epic = false, foil = false;
};

CardsAdded cardsAdded(const std::vector<std::int32_t>& before,
                      const std::vector<std::int32_t>& after, bool foil,
                      const CardCatalogue& catalogue, CardsAdded added) {
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] <= (i < before.size() ? before[i] : 0)) continue;
    added.any = true;
    added.foil = added.foil || foil;
    int id = static_cast<int>(i);
    int rarity = catalogue.isCard(id) ? catalogue.card(id).rarity : 0;
    added.rare = added.rare || rarity == 1;
    added.epic = added.epic || rarity == 2;
  }
  return added;
}

// Decks hold only cards of the collection this update leaves; a deck the save changes is
// empty or 15 cards of 15 names; a stored deck's card keeps its last copy; no entry rises
// above the copies ceiling. "&dest=1" counts a destruction only when the save leaves fewer copies
// (creating a card carries the same flag); a pack flag counts only a card of its kind that
// this save adds.
std::string applyCollection(const Update& u, const CardCatalogue& catalogue,
                            const Ceilings& ceilings, Profile& p, Update& counted) {
  auto storedBase = storedCounts(p.collection), storedFoil = storedCounts(p.collectionFoil);
  auto counts = u.collectionCounts ? *u.collectionCounts : storedBase;
  auto foil = u.foilCounts ? *u.foilCounts : storedFoil;
  const std::pair<const std::optional<std::vector<std::int32_t>>*, const std::string*> kDecks[] = {
      {&u.deck0Ids, &p.deck0}, {&u.deck1Ids, &p.deck1}};
  for (const auto& [sent, stored] : kDecks) {
    if (*sent) {
      for (std::int32_t card : **sent)
        if (copiesOf(card, counts, foil) < 1) return "deck holds a card not owned";
      // A deck the player builds is a whole deck. An evolution resends both decks with the
      // evolved card in place: a deck stored before this rule (an older short one) may come
      // back that way.
      if (!isEvolutionOf(**sent, storedDeck(*stored, catalogue), catalogue))
        if (auto breach = deckRuleBreach(**sent, catalogue); !breach.empty()) return breach;
      continue;
    }
    // A stored deck keeps its cards: a save may not take the last copy of one of them.
    for (std::int32_t card : storedDeck(*stored, catalogue))
      if (copiesOf(card, counts, foil) < 1 && copiesOf(card, storedBase, storedFoil) >= 1)
        return "the last copy of card " + std::to_string(card) + " of a stored deck";
  }
  for (const auto& [after, before] :
       {std::pair{&counts, &storedBase}, std::pair{&foil, &storedFoil}})
    for (std::size_t i = 0; i < after->size(); ++i)
      if (!withinCeiling((*after)[i], i < before->size() ? (*before)[i] : 0, ceilings.cardCopies))
        return "more copies of a card than the ceiling";
  if (u.dest && (u.collectionCounts || u.foilCounts)) {
    auto before = totalCopies(storedBase) + totalCopies(storedFoil);
    if (totalCopies(counts) + totalCopies(foil) < before) counted.dest = true;
  }
  CardsAdded added = cardsAdded(storedBase, counts, false, catalogue, {});
  added = cardsAdded(storedFoil, foil, true, catalogue, added);
  counted.cardB = u.cardB && added.any;
  counted.cardRare = u.cardRare && added.rare;
  counted.cardEpic = u.cardEpic && added.epic;
  counted.cardFoil = u.cardFoil && added.foil;
  if (counted.cardB != u.cardB || counted.cardRare != u.cardRare ||
      counted.cardEpic != u.cardEpic || counted.cardFoil != u.cardFoil)
    spdlog::warn("account {} sent a pack flag without such a card in the save: not counted", p.id);
  return "";
}

// Balances a save may store: at most their ceilings (or what is stored already).
std::string checkBalances(const Update& u, const Ceilings& ceilings, const Profile& p) {
  if (u.gold && !withinCeiling(*u.gold, p.gold, ceilings.gold)) return "gold above the ceiling";
  if (u.gem && !withinCeiling(*u.gem, p.gem, ceilings.gems)) return "gems above the ceiling";
  if (u.dust && !withinCeiling(*u.dust, p.dust, ceilings.dust)) return "dust above the ceiling";
  return "";
}

// The wheel, the daily prize and the mine, each only when its time has come.
std::string applyRewards(const Update& u, Profile& p, std::int64_t at, std::int32_t counter) {
  if (u.wheel) {
    if (p.wheelWins < 3 || minutesSince(p.lastWheel, at) < 480) return "wheel not available";
    p.wheelWins = 0;
    p.lastWheel = at;
  }
  if (u.daily) {
    std::int32_t expected = p.dailyIndex >= 14 ? 0 : p.dailyIndex + 1;
    if (minutesSince(p.lastDaily, at) <= 24 * 60) return "daily prize not available";
    if (*u.daily != expected) return "daily index out of turn";
    p.dailyIndex = *u.daily;
    p.lastDaily = at;
  }
  if (u.mine) {
    // A collection empties a bar of 25 points or more; anything else was a dig, which either
    // raised the bar or was paid for (a dig costs 50 gold or more).
    bool collected = *u.mine == 0 && p.mining >= 25;
    bool paid = u.gold && static_cast<std::int64_t>(*u.gold) <= std::int64_t{p.gold} - 50;
    if (!collected && (*u.mine > p.mining || paid))
      p.pick = addCapped(p.pick, 1, counter);
    else if (!collected)
      spdlog::warn("account {} saved a dig with no progress and no price: not counted", p.id);
    p.mining = *u.mine;
  }
  return "";
}

// The provisional defeat of a bot match, recomputed from the stored rating.
std::string applyProvisionalDefeat(StorageSession& s, const Update& u, Profile& p, std::int64_t at,
                                   std::int32_t counter) {
  if (*u.enemy == p.id) return "enemy is the player";
  auto enemy = s.profile(*u.enemy);
  if (!enemy) return "no such enemy";
  std::int32_t after = Utils::GetEloAfterLose(enemy->elo, p.elo, 0);
  if (after != *u.elo)
    spdlog::warn("account {} reported rating {} after a provisional defeat, server has {}", p.id,
                 *u.elo, after);
  p.pendingKind = 1;
  p.pendingEnemy = enemy->id;
  p.pendingEloBefore = p.elo;
  p.pendingArena = 0;
  s.insertProvisional(
      MatchRecord{at, enemy->id, p.id, enemy->elo, after, 0, std::string(kBotRoom)});
  p.elo = after;
  grantVideo(s, p.id);
  p.totalMatch = addCapped(p.totalMatch, 1, counter);
  p.lastMatch = at;
  return "";
}

// The prize of a closed tournament, once per participant, at the position the server ranks.
std::string collectArenaPrize(StorageSession& s, const std::optional<Tournament>& t,
                              std::int32_t reported, Profile& p, std::int64_t at,
                              std::int32_t counter) {
  if (!t || t->openAt(at)) return "tournament still open";
  auto entries = s.entries(t->id);
  auto me = std::find_if(entries.begin(), entries.end(),
                         [&](const TournamentEntry& e) { return e.account == p.id; });
  if (me == entries.end() || me->gotReward) return "no prize to collect";
  std::int32_t position = static_cast<std::int32_t>(me - entries.begin()) + 1;
  if (reported != 9999 && reported != position)
    spdlog::warn("account {} reported arena position {}, server has {}", p.id, reported, position);
  me->gotReward = 1;
  s.putEntry(*me);
  p.arenas = addCapped(p.arenas, 1, counter);
  p.arenaBestPos = std::min(p.arenaBestPos, position);
  return "";
}

// The totals as received and the counters the flags raise (`counted`: the flags whose cause
// the save holds).
void storeTotals(const Update& u, const Update& counted, std::int32_t counter, Profile& p) {
  if (u.forge) {
    p.evo = addCapped(p.evo, 1, counter);
    if (u.evoMaxLevel) p.maxL = std::min(*u.evoMaxLevel, counter);
  }
  p.dest = addCapped(p.dest, counted.dest, counter);
  p.cardB = addCapped(p.cardB, counted.cardB, counter);
  p.cardRare = addCapped(p.cardRare, counted.cardRare, counter);
  p.cardEpic = addCapped(p.cardEpic, counted.cardEpic, counter);
  p.cardFoil = addCapped(p.cardFoil, counted.cardFoil, counter);
  if (u.collection) p.collection = *u.collection;
  if (u.collectionFoil) p.collectionFoil = *u.collectionFoil;
  if (u.deck0) p.deck0 = *u.deck0;
  if (u.deck1) p.deck1 = *u.deck1;
  if (u.gold) p.gold = *u.gold;
  if (u.gem) p.gem = *u.gem;
  if (u.dust) p.dust = *u.dust;
  if (u.starterOffer) p.starterPack = *u.starterOffer;
  if (u.pushId) p.pushId = *u.pushId;
}

// The action a save stands for, from the parameters its caller sends.
SaveCause causeOf(const Update& u) {
  bool pack = u.cardB || u.cardRare || u.cardEpic || u.cardFoil;
  if (u.forge) return SaveCause::evolve;
  if (u.dest) return SaveCause::craft;
  if (u.wheel) return SaveCause::wheel;
  if (u.daily) return SaveCause::daily;
  if (u.mine) return SaveCause::mine;
  if (u.tprize) return SaveCause::arenaPrize;
  if (u.enemy || u.pushId || u.deck0 || u.deck1) return SaveCause::none;
  if (u.dust || pack) return SaveCause::shop;
  if (u.collection && u.starterOffer) return SaveCause::grantedCard;
  if (u.collection && u.collectionFoil && u.gold && u.gem) return SaveCause::stagePrize;
  if (u.gold && !u.gem && !u.collection && !u.collectionFoil) return SaveCause::video;
  return SaveCause::none;
}

// The change a save makes to the stored profile, for the economy checks.
SaveFacts factsOf(const Update& u, const Profile& p, const std::optional<Tournament>& t) {
  SaveFacts f;
  f.cause = causeOf(u);
  f.before = {p.gold, p.gem, p.dust};
  f.rank = Utils::GetRankFromElo(p.elo);
  f.after = {u.gold.value_or(p.gold), u.gem.value_or(p.gem), u.dust.value_or(p.dust)};
  if (u.collectionCounts || u.foilCounts) {
    auto base = storedCounts(p.collection), foil = storedCounts(p.collectionFoil);
    f.cards = cardChanges(base, u.collectionCounts ? *u.collectionCounts : base, foil,
                          u.foilCounts ? *u.foilCounts : foil);
  }
  f.mining = p.mining;
  f.dailyIndex = p.dailyIndex;
  if (t) f.arenaPrize = *std::max_element(t->prizes.begin(), t->prizes.end());
  return f;
}

std::string updateGeneric(GameServer& server, Call& call) {
  WireFields fields(wire::kUpdateGeneric, call);
  auto id = fields.integer("id");
  if (!id) return "-1";
  auto binding = signedFor(server, call, *id);
  if (!binding) return "-1";
  Update u;
  std::string why = parseUpdate(call.params, server.catalogue(), u);
  if (!why.empty()) {
    spdlog::warn("updateGeneric refused for account {}: {}", *id, why);
    return "-1";
  }
  std::int64_t at = server.now();
  const Ceilings& ceilings = server.config().ceilings;
  std::string refusal;
  auto outcome = writeBound(server, call, *binding, *id, [&](StorageSession& s, Profile& p) {
    Update counted;
    std::optional<Tournament> tournament;
    if (u.tprize) tournament = s.currentTournament(at);
    // Before the rules below move the mine and the daily index on.
    SaveFacts facts = factsOf(u, p, tournament);
    why = checkBalances(u, ceilings, p);
    if (why.empty()) why = applyCollection(u, server.catalogue(), ceilings, p, counted);
    if (why.empty()) why = applyRewards(u, p, at, ceilings.counter);
    if (why.empty() && u.enemy) why = applyProvisionalDefeat(s, u, p, at, ceilings.counter);
    if (why.empty() && u.tprize)
      why = collectArenaPrize(s, tournament, *u.tprize, p, at, ceilings.counter);
    if (!why.empty()) return false;
    refusal = checkAndRecord(s, server.catalogue(), server.config().economy, p.id, at,
                             call.request.peer, std::move(facts))
                  .refusal;
    if (!refusal.empty()) return why = "economy " + refusal, false;
    storeTotals(u, counted, ceilings.counter, p);
    s.updateProfile(p);
    return true;
  });
  if (outcome != WriteOutcome::stored) {
    if (!why.empty()) spdlog::warn("updateGeneric refused for account {}: {}", *id, why);
    if (!refusal.empty())
      auditRefusal(server.storage(), *id, at, call.request.peer,
                   std::string(causeName(causeOf(u))) + ": " + refusal);
    return "-1";
  }
  return "OK";
}

}  // namespace

void addProfileUpdateRoutes(RouteTable& routes) {
  routes.insert({{wire::kUpdateGeneric.path, {updateGeneric, true}}});
}

}  // namespace gameserver
