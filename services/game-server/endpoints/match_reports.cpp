// Bot enemies and match results. The server recomputes every rating change from its own
// stored ratings with the shared rating rules and keeps its own numbers; a reported rating
// that differs is logged. A bot match is first charged as a provisional defeat; its victory
// or draw report ("&offline=1") corrects that defeat once. An online victory is taken only
// when the room service's record of a match of the two bears it out (match_check.h), once.
#include <spdlog/spdlog.h>

#include <map>
#include <random>

#include "protocol/rating.h"
#include "services/game-server/ceilings.h"
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/ledger.h"
#include "services/game-server/match_check.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/validation.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

constexpr int kRanked = 0;
constexpr int kArena = 1;

// One of the nearest few players with a playable deck, picked at random so that a player
// does not always meet the same enemy; nullopt when there is none.
std::optional<PlayerRow> pickEnemy(std::vector<PlayerRow> rows, const CardCatalogue& catalogue) {
  std::vector<PlayerRow> playable;
  for (auto& row : rows) {
    auto deck = parseDeck(row.deck, catalogue);
    if (deck && deck->size() == 15) playable.push_back(std::move(row));
    if (playable.size() == 3) break;
  }
  if (playable.empty()) return std::nullopt;
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, playable.size() - 1);
  return playable[pick(random)];
}

std::string enemyRecord(const PlayerRow& row) {
  return std::to_string(row.id) + "/" + row.name + "/" + std::to_string(row.elo) + "/" + row.deck;
}

void noteMismatch(const char* what, std::int32_t account, std::int32_t reported,
                  std::int32_t computed) {
  if (reported != computed)
    spdlog::warn("account {} reported {} {}, server has {}", account, what, reported, computed);
}

std::string findEnemy(GameServer& server, Call& call) {
  WireFields fields(wire::kFindEnemy, call);
  auto id = fields.integer("id");
  auto elo = fields.integer("elo");
  if (!id || !elo) return "ERROR";
  std::optional<PlayerRow> enemy;
  server.storage().read([&](StorageSession& s) {
    enemy = pickEnemy(s.enemiesNear(*id, *elo, 12), server.catalogue());
  });
  return enemy ? enemyRecord(*enemy) : "ERROR";
}

std::string findEnemyArena(GameServer& server, Call& call) {
  WireFields fields(wire::kFindEnemyArena, call);
  auto id = fields.integer("id");
  auto elo = fields.integer("elo");
  auto arena = fields.integer("id_arena");
  if (!id || !elo || !arena) return "ERROR";
  std::optional<PlayerRow> enemy;
  server.storage().read([&](StorageSession& s) {
    enemy = pickEnemy(s.arenaEnemiesNear(*arena, *id, *elo, 12), server.catalogue());
  });
  return enemy ? enemyRecord(*enemy) : "ERROR";
}

std::string updateArenaPrev(GameServer& server, Call& call) {
  WireFields fields(wire::kUpdateArenaPrev, call);
  auto id = fields.integer("id");
  auto arena = fields.integer("id_arena");
  auto elo = fields.integer("elo");
  auto enemyId = fields.integer("id_enemy");
  const std::string* deck = fields.text("deck");
  if (!id || !arena || !elo || !enemyId || !deck) return "-1";
  auto binding = signedFor(server, call, *id);
  if (!binding) return "-1";
  auto deckIds = parseDeck(*deck, server.catalogue());
  if (!deckIds) return "-1";
  std::int64_t at = server.now();
  auto outcome = writeBound(server, call, *binding, *id, [&](StorageSession& s, Profile& p) {
    auto t = s.tournament(*arena);
    if (!t || !t->openAt(at)) return false;
    auto mine = s.entry(*arena, *id);
    auto theirs = s.entry(*arena, *enemyId);
    if (!mine || !theirs || *enemyId == *id) return false;
    std::int32_t after = Utils::GetEloAfterLose(theirs->rating, mine->rating, kArena);
    noteMismatch("arena rating after a provisional defeat", *id, *elo, after);
    p.pendingKind = 2;
    p.pendingEnemy = *enemyId;
    p.pendingEloBefore = mine->rating;
    p.pendingArena = *arena;
    p.lastMatch = at;
    mine->rating = after;
    mine->deck = *deck;
    s.putEntry(*mine);
    s.insertProvisional(
        MatchRecord{at, *enemyId, *id, theirs->rating, after, *arena, std::string(kBotRoom)});
    s.updateProfile(p);
    return true;
  });
  return outcome == WriteOutcome::stored ? "OK" : "-1";
}

// What sets a ranked report ("updateElo.php") apart from an arena one ("updateEloArena.php").
struct ReportKind {
  const wire::Format& format;
  int ratingRules;   // kRanked or kArena for the shared rating rules
  int pendingKind;   // the provisional defeat a bot-match report corrects
  bool arena;        // ratings are the tournament entries' (else the accounts')
  bool rewards;      // a victory pays gold, counts matches and wins and earns a chest award
  const char* what;  // "" or "arena ", for the logs
};

constexpr ReportKind kRankedReport{wire::kUpdateElo, kRanked, 1, false, true, ""};
constexpr ReportKind kArenaReport{wire::kUpdateEloArena, kArena, 2, true, false, "arena "};

constexpr int kDraftArena = 4;  // its decks are drafted in the match and never stored

// What the check of an online victory against its record found.
struct RecordCheck {
  std::string room;
  std::string breach;  // "" when the record bears the victory out
};

// Checks the winner's victory over the loser against their newest unsettled record and
// settles it (a second report finds none). `decks` are what each account may place.
RecordCheck checkAgainstRecord(StorageSession& s, const CardCatalogue& catalogue,
                               std::int32_t winner, std::int32_t loser, int mode,
                               const std::map<std::int32_t, std::vector<std::string>>& decks) {
  auto stored = s.unsettledRecord(winner, loser, mode);
  if (!stored) return {"", "no record of a match of the two"};
  RecordCheck check{stored->room, ""};
  std::string error;
  auto record = matchrecord::parseRecord(stored->body, &error);
  if (!record) {
    check.breach = "the stored record is unreadable: " + error;
  } else {
    SeatDecks seats;
    for (int seat = 0; seat < 2; ++seat)
      if (auto it = decks.find(record->players[seat].account); it != decks.end())
        seats[seat] = it->second;
    check.breach = judgeVictory(*record, winner, loser, seats, catalogue);
  }
  s.settleRecord(stored->row, winner);
  return check;
}

void auditReport(GameServer& server, std::int32_t account, const std::string& peer,
                 const std::string& detail) {
  AuditEntry entry{0, server.now(), account, "report", peer};
  entry.detail = detail;
  if (!server.storage().write([&](StorageSession& s) {
        s.addAudit(entry);
        return true;
      }))
    spdlog::error("account {}: the refused report could not be audit-logged", account);
}

// A match result reported by its winner ("&draw=1": by the player of a drawn bot match).
std::string reportMatch(GameServer& server, Call& call, const ReportKind& kind) {
  WireFields fields(kind.format, call);
  auto winnerId = fields.integer("idw");
  auto reportedWinner = fields.integer("elow");
  std::optional<std::int32_t> arena;
  const std::string* deck = nullptr;
  if (kind.arena) {
    arena = fields.integer("id_arena");
    deck = fields.text("deck");
    if (!arena || !deck) return "-1";
  }
  if (!winnerId || !reportedWinner) return "-1";
  auto binding = signedFor(server, call, *winnerId);
  if (!binding) return "-1";
  bool draw = fields.flag("draw");
  bool offline = fields.flag("offline");
  auto loserId = fields.integer("idl");
  auto reportedLoser = fields.integer("elol");
  auto reportedGold = kind.rewards ? fields.integer("goldw") : std::optional<int>{0};
  auto wheelWins = fields.integer("wheelwins");
  if (!draw && (!loserId || !reportedLoser || !reportedGold || !wheelWins)) return "-1";
  if (deck && !parseDeck(*deck, server.catalogue())) return "-1";
  const RuleMode check = server.config().reportCheck;
  const bool online = !draw && !offline;
  // The record of the match may still be on its way from the room service.
  if (online && check != RuleMode::off) server.roomRecords().settle();
  RecordCheck found;
  std::string refusal;
  std::int64_t at = server.now();
  auto label = [&](const char* what) { return std::string(kind.what) + what; };
  const Ceilings& top = server.config().ceilings;
  auto outcome = writeBound(server, call, *binding, *winnerId, [&](StorageSession& s, Profile& w) {
    std::optional<TournamentEntry> mine;
    if (kind.arena) {
      auto t = s.tournament(*arena);
      if (!t || !t->openAt(at)) return false;
      mine = s.entry(*arena, *winnerId);
      if (!mine) return false;
      if (online && check != RuleMode::off) {
        std::map<std::int32_t, std::vector<std::string>> decks;
        auto theirEntry = s.entry(*arena, *loserId);
        if (t->type != kDraftArena) {
          decks[*winnerId] = {mine->deck};
          if (theirEntry) decks[*loserId] = {theirEntry->deck};
        }
        found = checkAgainstRecord(s, server.catalogue(), *winnerId, *loserId, kArena, decks);
      }
      mine->deck = *deck;
    }
    std::int32_t& myRating = mine ? mine->rating : w.elo;
    bool pending = w.pendingKind == kind.pendingKind && (!arena || w.pendingArena == *arena);
    auto store = [&] {
      if (mine) s.putEntry(*mine);
      s.updateProfile(w);
    };
    if (draw) {
      // Only a bot-match draw is reported: it takes back the provisional defeat.
      if (!offline || !pending) return false;
      myRating = w.pendingEloBefore;
      w.pendingKind = 0;
      s.dropProvisional(w.id);
      store();
      grantVideo(s, w.id);
      return true;
    }
    if (*loserId == *winnerId) return false;
    std::optional<Profile> l;
    std::optional<TournamentEntry> theirs;
    if (kind.arena)
      theirs = s.entry(*arena, *loserId);
    else
      l = s.profile(*loserId);
    if (!l && !theirs) return false;
    if (online && check != RuleMode::off && l)
      found = checkAgainstRecord(s, server.catalogue(), *winnerId, *loserId, kRanked,
                                 {{w.id, {w.deck0, w.deck1}}, {l->id, {l->deck0, l->deck1}}});
    if (!found.breach.empty()) {
      if (check == RuleMode::enforce) {
        refusal = found.breach;
        return false;
      }
      s.addAudit(AuditEntry{0, at, w.id, "report", call.request.peer, "", "", "", "",
                            "logged " + std::string(kind.what) + "victory over " +
                                std::to_string(*loserId) + " in room " + found.room + ": " +
                                found.breach});
    }
    std::int32_t& theirRating = theirs ? theirs->rating : l->elo;
    std::int32_t before = myRating;
    if (offline) {
      // A bot-match victory: undo the provisional defeat; the bot enemy keeps its rating.
      if (!pending || w.pendingEnemy != *loserId) return false;
      before = w.pendingEloBefore;
      w.pendingKind = 0;
      s.dropProvisional(w.id);
      noteMismatch(label("enemy rating").c_str(), *winnerId, *reportedLoser, theirRating);
    } else {
      std::int32_t loserAfter = Utils::GetEloAfterLose(myRating, theirRating, kind.ratingRules);
      noteMismatch(label("loser rating").c_str(), *winnerId, *reportedLoser, loserAfter);
      theirRating = loserAfter;
      if (theirs) s.putEntry(*theirs);
      if (kind.rewards) {
        l->totalMatch = addCapped(l->totalMatch, 1, top.counter);
        l->lastMatch = at;
        w.totalMatch = addCapped(w.totalMatch, 1, top.counter);
      }
    }
    myRating = Utils::GetEloAfterVictory(before, theirRating, kind.ratingRules);
    noteMismatch(label("winner rating").c_str(), *winnerId, *reportedWinner, myRating);
    if (kind.rewards) {
      std::int32_t gold = Utils::GetWinGold(myRating);
      noteMismatch("win gold", *winnerId, *reportedGold, gold);
      std::int32_t goldBefore = w.gold;
      w.gold = addCapped(w.gold, gold, top.gold);
      s.addLedger(LedgerEntry{0, at, w.id, "win gold", w.gold - goldBefore, 0, 0, "", ""});
      w.totalWins = addCapped(w.totalWins, 1, top.counter);
      // A ranked victory earns one chest award (the chest endpoint spends it).
      w.chestCredits = std::min(w.chestCredits + 1, 4);
    }
    if (*wheelWins == 1) w.wheelWins = addCapped(w.wheelWins, 1, top.counter);
    w.lastMatch = at;
    store();
    if (l && !offline) s.updateProfile(*l);
    grantVideo(s, w.id);
    if (l && !offline) grantVideo(s, l->id);
    s.insertMatch(MatchRecord{at, *winnerId, *loserId, myRating, theirRating, arena.value_or(0),
                              offline ? std::string(kBotRoom) : found.room});
    return true;
  });
  if (!refusal.empty()) {
    const auto count = ++server.refusedReports;
    spdlog::warn("{}victory of account {} over {} refused ({} refused so far){}: {}", kind.what,
                 *winnerId, *loserId, count, found.room.empty() ? "" : " room " + found.room,
                 refusal);
    auditReport(server, *winnerId, call.request.peer,
                "refused " + std::string(kind.what) + "victory over " + std::to_string(*loserId) +
                    (found.room.empty() ? "" : " in room " + found.room) + ": " + refusal);
  }
  return outcome == WriteOutcome::stored ? "OK" : "-1";
}

std::string updateElo(GameServer& server, Call& call) {
  return reportMatch(server, call, kRankedReport);
}

std::string updateEloArena(GameServer& server, Call& call) {
  return reportMatch(server, call, kArenaReport);
}

}  // namespace

void addMatchReportRoutes(RouteTable& routes) {
  routes.insert({
      {wire::kFindEnemy.path, {findEnemy, false}},
      {wire::kFindEnemyArena.path, {findEnemyArena, false}},
      {wire::kUpdateArenaPrev.path, {updateArenaPrev, true}},
      {wire::kUpdateElo.path, {updateElo, true}},
      {wire::kUpdateEloArena.path, {updateEloArena, true}},
  });
}

}  // namespace gameserver
