// Arena tournaments: the current tournament's record with its full ranking, and joining it
// with a deck that follows the tournament type's rule. A tournament is open for 5 days; the
// next one starts 7 days after it, with the next type in turn (see upkeep.cpp).
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/validation.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

// The deck rule of a tournament type: 1 only common cards, 3 at least five foil cards, 6 no
// epic card; every other type takes any deck.
bool followsRule(int type, const std::vector<std::int32_t>& deck, const CardCatalogue& catalogue) {
  int foils = 0;
  for (std::int32_t id : deck) {
    int rarity = catalogue.card(id).rarity;
    if (type == 1 && rarity != 0) return false;
    if (type == 6 && rarity == 2) return false;
    foils += CardCatalogue::isFoil(id);
  }
  return type != 3 || foils >= 5;
}

std::string tournamentRecord(GameServer& server, Call&) {
  std::optional<Tournament> t;
  std::vector<TournamentEntry> entries;
  bool ok = server.storage().read([&](StorageSession& s) {
    t = s.latestTournament();
    if (t) entries = s.entries(t->id);
  });
  if (!ok || !t) return "";
  std::int64_t at = server.now();
  nlohmann::json ranking = nlohmann::json::array();
  int position = 0;
  for (const auto& e : entries)
    ranking.push_back({{"position", std::to_string(++position)},
                       {"name", e.name},
                       {"id", std::to_string(e.account)},
                       {"dummy", std::to_string(e.rating)},
                       {"GotReward", std::to_string(e.gotReward)}});
  std::string answer = std::to_string(t->id) + "/" + std::to_string(t->type) + "/" +
                       formatTime(t->start) + "/" + (t->openAt(at) ? "1" : "0");
  for (int prize : t->prizes) answer += "/" + std::to_string(prize);
  // Names hold no "/" (registration refuses it), so the ranking stays one field.
  return answer + "/" + formatTime(at) + "/" +
         ranking.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string tournamentJoin(GameServer& server, Call& call) {
  WireFields fields(wire::kTournamentJoin, call);
  auto id = fields.integer("id");
  const std::string* deck = fields.text("deck");
  if (!id || !deck) return "-1";
  if (!signedFor(server, call, 0)) return "-1";
  auto ids = parseDeck(*deck, server.catalogue());
  if (!ids || ids->size() != 15) return "-1";
  std::int64_t at = server.now();
  std::string why;
  bool ok = server.storage().write([&](StorageSession& s) {
    auto p = s.profile(*id);
    auto t = s.latestTournament();
    if (!p || !t) return why = "no account", false;
    if (!t->openAt(at)) return why = "tournament closed", false;
    auto counts = storedCounts(p->collection);
    auto foil = storedCounts(p->collectionFoil);
    for (std::int32_t card : *ids)
      if (copiesOf(card, counts, foil) < 1) return why = "deck holds a card not owned", false;
    if (!followsRule(t->type, *ids, server.catalogue()))
      return why = "deck breaks the type's rule", false;
    auto entry = s.entry(t->id, *id);
    if (!entry) {
      entry = TournamentEntry{t->id, *id, "", server.config().arenaStartRating, *deck, 0, at};
    }
    entry->deck = *deck;
    s.putEntry(*entry);
    return true;
  });
  if (!ok)
    spdlog::warn("tournament_join refused for account {}: {}", *id, why.empty() ? "storage" : why);
  return ok ? "OK" : "-1";
}

}  // namespace

void addTournamentRoutes(RouteTable& routes) {
  routes.insert({
      {wire::kTournament.path, {tournamentRecord, false}},
      {wire::kTournamentJoin.path, {tournamentJoin, true}},
  });
}

}  // namespace gameserver
