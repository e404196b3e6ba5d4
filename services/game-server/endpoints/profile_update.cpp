// "updateGeneric.php": the keyed save of profile values. Values are the client's new absolute
// totals; flags raise the server's own counters. Every parameter is checked before anything
// is stored, and the whole update is one transaction: either all of it is stored ("OK") or
// nothing ("-1").
#include <spdlog/spdlog.h>

#include <numeric>
#include <set>

#include "protocol/rating.h"
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/validation.h"

namespace gameserver {
namespace {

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

// Decks hold only cards of the collection this update leaves; "&dest=1" counts a destruction
// only when the save leaves fewer copies (creating a card carries the same flag).
std::string applyCollection(const Update& u, Profile& p) {
  auto counts = u.collectionCounts ? *u.collectionCounts : storedCounts(p.collection);
  auto foil = u.foilCounts ? *u.foilCounts : storedCounts(p.collectionFoil);
  for (const auto* deck : {&u.deck0Ids, &u.deck1Ids})
    if (*deck)
      for (std::int32_t card : **deck)
        if (copiesOf(card, counts, foil) < 1) return "deck holds a card not owned";
  if (u.dest && (u.collectionCounts || u.foilCounts)) {
    auto before =
        totalCopies(storedCounts(p.collection)) + totalCopies(storedCounts(p.collectionFoil));
    if (totalCopies(counts) + totalCopies(foil) < before) ++p.dest;
  }
  return "";
}

// The wheel, the daily prize and the mine, each only when its time has come.
std::string applyRewards(const Update& u, Profile& p, std::int64_t at) {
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
    // A collection empties a bar of 25 points or more; anything else was a dig.
    bool collected = *u.mine == 0 && p.mining >= 25;
    if (!collected) ++p.pick;
    p.mining = *u.mine;
  }
  return "";
}

// The provisional defeat of a bot match, recomputed from the stored rating.
std::string applyProvisionalDefeat(StorageSession& s, const Update& u, Profile& p,
                                   std::int64_t at) {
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
  p.elo = after;
  ++p.totalMatch;
  p.lastMatch = at;
  return "";
}

// The prize of a closed tournament, once per participant, at the position the server ranks.
std::string collectArenaPrize(StorageSession& s, const std::optional<Tournament>& t,
                              std::int32_t reported, Profile& p, std::int64_t at) {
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
  ++p.arenas;
  p.arenaBestPos = std::min(p.arenaBestPos, position);
  return "";
}

// The totals as received and the counters the flags raise.
void storeTotals(const Update& u, Profile& p) {
  if (u.forge) {
    ++p.evo;
    if (u.evoMaxLevel) p.maxL = *u.evoMaxLevel;
  }
  p.cardB += u.cardB;
  p.cardRare += u.cardRare;
  p.cardEpic += u.cardEpic;
  p.cardFoil += u.cardFoil;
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

std::string updateGeneric(GameServer& server, Call& call) {
  auto id = intParam(call.params, "id");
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
  auto outcome = writeBound(server, call, *binding, *id, [&](StorageSession& s, Profile& p) {
    why = applyCollection(u, p);
    if (why.empty()) why = applyRewards(u, p, at);
    if (why.empty() && u.enemy) why = applyProvisionalDefeat(s, u, p, at);
    if (why.empty() && u.tprize) why = collectArenaPrize(s, s.latestTournament(), *u.tprize, p, at);
    if (!why.empty()) return false;
    storeTotals(u, p);
    s.updateProfile(p);
    return true;
  });
  if (outcome != WriteOutcome::stored) {
    if (!why.empty()) spdlog::warn("updateGeneric refused for account {}: {}", *id, why);
    return "-1";
  }
  return "OK";
}

}  // namespace

void addProfileUpdateRoutes(RouteTable& routes) {
  routes.insert({{"updateGeneric.php", {updateGeneric, true}}});
}

}  // namespace gameserver
