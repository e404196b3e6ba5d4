// Arena tournaments: the current tournament's record with its full ranking, and joining it
// with a deck that follows the tournament type's rule. The calendar (open phase, next start,
// the weekly schedule) is tournament_schedule.h's.
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "protocol/arena_rules.h"
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/tournament_schedule.h"
#include "services/game-server/validation.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

// `text` inside a JSON string: quotes, backslashes and control characters escaped (names are
// valid UTF-8, checked at registration, and pass as they are).
void appendJsonText(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xf];
      out += kHex[c & 0xf];
    } else {
      out += c;
    }
  }
}

// Field 2 of the record: the start the client counts from. It adds 5 days while the
// tournament is open and 7 when it is closed, so the close and the next start are sent as
// those offsets and the client's countdowns end with the server's phases even when an
// operator moved them.
std::int64_t countdownBase(const Tournament& t, std::int64_t at) {
  return t.openAt(at) ? t.close - protocol::arena::kOpenSeconds
                      : t.nextStart - protocol::arena::kCycleSeconds;
}

std::string tournamentRecord(GameServer& server, Call&) {
  // Creates the scheduled tournament when the upkeep has not yet; otherwise only reads.
  server.ensureTournamentScheduled();
  std::int64_t at = server.now();
  std::optional<Tournament> t;
  std::vector<TournamentEntry> entries;
  bool ok = server.storage().read([&](StorageSession& s) {
    t = s.currentTournament(at);
    if (t) entries = s.standings(t->id);
  });
  if (!ok || !t) return "";
  std::string answer = std::to_string(t->id) + "/" + std::to_string(t->type) + "/" +
                       formatTime(countdownBase(*t, at)) + "/" + (t->openAt(at) ? "1" : "0");
  for (int prize : t->prizes) answer += "/" + std::to_string(prize);
  answer += "/" + formatTime(at) + "/";
  // Names hold no "/" (registration refuses it), so the ranking stays one field. Written by
  // hand: 10,000 participants are some 850 KB, and this is the hot read of the arena page.
  answer.reserve(answer.size() + entries.size() * 96);
  answer += '[';
  int position = 0;
  for (const auto& e : entries) {
    if (position) answer += ',';
    answer += "{\"position\":\"";
    answer += std::to_string(++position);
    answer += "\",\"name\":\"";
    appendJsonText(answer, e.name);
    answer += "\",\"id\":\"";
    answer += std::to_string(e.account);
    answer += "\",\"dummy\":\"";
    answer += std::to_string(e.rating);
    answer += "\",\"GotReward\":\"";
    answer += std::to_string(e.gotReward);
    answer += "\"}";
  }
  return answer + ']';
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
    auto t = s.currentTournament(at);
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
