// Bot enemies and match results. The server recomputes every rating change from its own
// stored ratings with the shared rating rules and keeps its own numbers; a reported rating
// that differs is logged. A bot match is first charged as a provisional defeat; its victory
// or draw report ("&offline=1") corrects that defeat once.
#include <spdlog/spdlog.h>

#include <random>

#include "protocol/rating.h"
#include "services/game-server/game_server.h"
#include "services/game-server/validation.h"

namespace gameserver {
namespace {

constexpr int kRanked = 0;
constexpr int kArena = 1;
// Added to a tournament's start, this ends the time in which arena results are taken: 5 days, or
// 432000 seconds. The tests use >=, so a report exactly at the end is refused.
constexpr std::int64_t kOpenSeconds = 5 * 86400;

// One of the nearest few players with a playable deck, picked at random so that a player
// does not always meet the same enemy; nullopt when there is none.
std::optional<PlayerRow> pickEnemy(std::vector<PlayerRow> rows, const CardCatalogue& catalogue) {
  // The first three rows with a readable deck of exactly 15 cards are kept, in the order received.
  // Callers ask storage for 12 rows so that some may be unusable.
  std::vector<PlayerRow> playable;
  for (auto& row : rows) {
    auto deck = parseDeck(row.deck, catalogue);
    if (deck && deck->size() == 15) playable.push_back(std::move(row));
    if (playable.size() == 3) break;
  }
  if (playable.empty()) return std::nullopt;
  // A generator per thread is seeded once and needs no lock. The empty check above has to stay
  // ahead of the distribution, since size() - 1 would wrap around for an empty list.
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, playable.size() - 1);
  return playable[pick(random)];
}

// Joins the fields as id/name/rating/deck, for example "17/Ana/1200/" followed by the deck string.
// A name that passes isPlayerName holds no slash, so it cannot shift the fields after it.
std::string enemyRecord(const PlayerRow& row) {
  return std::to_string(row.id) + "/" + row.name + "/" + std::to_string(row.elo) + "/" + row.deck;
}

// Only logs the difference; the callers store the computed value whatever was reported.
void noteMismatch(const char* what, std::int32_t account, std::int32_t reported,
                  std::int32_t computed) {
  if (reported != computed)
    spdlog::warn("account {} reported {} {}, server has {}", account, what, reported, computed);
}

}  // namespace

std::string GameServer::findEnemy(Call& call) {
  auto id = intParam(call.params, "id");
  auto elo = intParam(call.params, "elo");
  if (!id || !elo) return "ERROR";
  std::optional<PlayerRow> enemy;
  // If the callback never runs, enemy stays empty and the answer is the same "ERROR" as for no
  // playable opponent.
  storage_->read(
      [&](StorageSession& s) { enemy = pickEnemy(s.enemiesNear(*id, *elo, 12), catalogue_); });
  return enemy ? enemyRecord(*enemy) : "ERROR";
}

std::string GameServer::findEnemyArena(Call& call) {
  auto id = intParam(call.params, "id");
  auto elo = intParam(call.params, "elo");
  auto arena = intParam(call.params, "id_arena");
  if (!id || !elo || !arena) return "ERROR";
  std::optional<PlayerRow> enemy;
  storage_->read([&](StorageSession& s) {
    enemy = pickEnemy(s.arenaEnemiesNear(*arena, *id, *elo, 12), catalogue_);
  });
  return enemy ? enemyRecord(*enemy) : "ERROR";
}

// Charges an arena defeat before the match is played and keeps in the profile what updateEloArena
// needs to take it back. A player who never reports a result therefore keeps the loss.
std::string GameServer::updateArenaPrev(Call& call) {
  auto id = intParam(call.params, "id");
  auto arena = intParam(call.params, "id_arena");
  auto elo = intParam(call.params, "elo");
  auto enemyId = intParam(call.params, "id_enemy");
  const std::string* deck = call.params.find("deck");
  if (!id || !arena || !elo || !enemyId || !deck) return "-1";
  auto binding = signedFor(call, *id);
  if (!binding) return "-1";
  auto deckIds = parseDeck(*deck, catalogue_);
  if (!deckIds) return "-1";
  std::int64_t at = now();
  bool ok = storage_->write([&](StorageSession& s) {
    auto p = s.profile(*id);
    auto t = s.tournament(*arena);
    // The signature was checked against the request alone; the device it is bound to can only be
    // compared once the stored profile has been read.
    if (!p || !boundDevice(*binding, *p) || !t || at >= t->start + kOpenSeconds) return false;
    auto mine = s.entry(*arena, *id);
    auto theirs = s.entry(*arena, *enemyId);
    if (!mine || !theirs || *enemyId == *id) return false;
    // The rating helpers take the winner's rating first and the loser's second, so the enemy's
    // comes first here.
    std::int32_t after = Utils::GetEloAfterLose(theirs->rating, mine->rating, kArena);
    noteMismatch("arena rating after a provisional defeat", *id, *elo, after);
    p->pendingKind = 2;
    p->pendingEnemy = *enemyId;
    // The old rating must be saved before mine->rating is overwritten below. The profile has a
    // single pending slot, so a new provisional defeat replaces the one noted before it.
    p->pendingEloBefore = mine->rating;
    p->pendingArena = *arena;
    p->lastMatch = at;
    mine->rating = after;
    mine->deck = *deck;
    s.putEntry(*mine);
    s.updateProfile(*p);
    return true;
  });
  return ok ? "OK" : "-1";
}

// Settles a ranked result for the reporting winner: a live match changes both profiles, a bot
// match only the reporter's. Each refusal inside the write comes before the first update call, so
// a false return has stored nothing.
std::string GameServer::updateElo(Call& call) {
  auto winnerId = intParam(call.params, "idw");
  auto reportedWinner = intParam(call.params, "elow");
  if (!winnerId || !reportedWinner) return "-1";
  auto binding = signedFor(call, *winnerId);
  if (!binding) return "-1";
  bool draw = flagParam(call.params, "draw");
  bool offline = flagParam(call.params, "offline");
  auto loserId = intParam(call.params, "idl");
  auto reportedLoser = intParam(call.params, "elol");
  auto reportedGold = intParam(call.params, "goldw");
  auto wheelWins = intParam(call.params, "wheelwins");
  // A draw needs only the winner's fields. The unchecked dereferences after the draw branch rely
  // on this test.
  if (!draw && (!loserId || !reportedLoser || !reportedGold || !wheelWins)) return "-1";
  std::int64_t at = now();
  bool ok = storage_->write([&](StorageSession& s) {
    auto w = s.profile(*winnerId);
    if (!w || !boundDevice(*binding, *w)) return false;
    if (draw) {
      // Only a bot-match draw is reported: it takes back the provisional defeat.
      if (!offline || w->pendingKind != 1) return false;
      // Restoring the rating and clearing the kind go together: with pendingKind at 0, the same
      // report sent again is refused.
      w->elo = w->pendingEloBefore;
      w->pendingKind = 0;
      s.updateProfile(*w);
      return true;
    }
    if (*loserId == *winnerId) return false;
    auto l = s.profile(*loserId);
    if (!l) return false;
    std::int32_t before = w->elo;
    if (offline) {
      // A bot-match victory: undo the provisional defeat; the bot enemy keeps its rating.
      if (w->pendingKind != 1 || w->pendingEnemy != *loserId) return false;
      // The victory is computed from the rating before the provisional defeat, not from the
      // lowered one. If 1200 had become 1185, the calculation starts from 1200.
      before = w->pendingEloBefore;
      w->pendingKind = 0;
      noteMismatch("enemy rating", *winnerId, *reportedLoser, l->elo);
    } else {
      std::int32_t loserAfter = Utils::GetEloAfterLose(w->elo, l->elo, kRanked);
      noteMismatch("loser rating", *winnerId, *reportedLoser, loserAfter);
      l->elo = loserAfter;
      ++l->totalMatch;
      l->lastMatch = at;
      ++w->totalMatch;
    }
    // In a live match l->elo already holds the loser's recomputed rating here, so moving this line
    // above the branch would change the winner's result.
    w->elo = Utils::GetEloAfterVictory(before, l->elo, kRanked);
    noteMismatch("winner rating", *winnerId, *reportedWinner, w->elo);
    // The gold depends on the winner's new rating, so it has to follow the rating update.
    std::int32_t gold = Utils::GetWinGold(w->elo);
    noteMismatch("win gold", *winnerId, *reportedGold, gold);
    w->gold += gold;
    ++w->totalWins;
    if (*wheelWins == 1) ++w->wheelWins;
    // A ranked victory earns one chest award (the chest endpoint spends it).
    w->chestCredits = std::min(w->chestCredits + 1, 4);
    w->lastMatch = at;
    s.updateProfile(*w);
    if (!offline) s.updateProfile(*l);
    // The last value is 0 for a ranked match, where updateEloArena stores the arena's id.
    s.insertMatch(MatchRecord{at, w->id, l->id, w->elo, l->elo, 0});
    return true;
  });
  return ok ? "OK" : "-1";
}

// The arena counterpart of updateElo: ratings live in the tournament entries, while the pending
// defeat and wheel wins live in the profile. A draw or bot victory must therefore store both the
// entry and the profile.
std::string GameServer::updateEloArena(Call& call) {
  auto winnerId = intParam(call.params, "idw");
  auto reportedWinner = intParam(call.params, "elow");
  auto arena = intParam(call.params, "id_arena");
  const std::string* deck = call.params.find("deck");
  if (!winnerId || !reportedWinner || !arena || !deck) return "-1";
  auto binding = signedFor(call, *winnerId);
  if (!binding) return "-1";
  bool draw = flagParam(call.params, "draw");
  bool offline = flagParam(call.params, "offline");
  auto loserId = intParam(call.params, "idl");
  auto reportedLoser = intParam(call.params, "elol");
  auto wheelWins = intParam(call.params, "wheelwins");
  if (!draw && (!loserId || !reportedLoser || !wheelWins)) return "-1";
  if (!parseDeck(*deck, catalogue_)) return "-1";
  std::int64_t at = now();
  bool ok = storage_->write([&](StorageSession& s) {
    auto w = s.profile(*winnerId);
    auto t = s.tournament(*arena);
    if (!w || !boundDevice(*binding, *w) || !t || at >= t->start + kOpenSeconds) return false;
    auto mine = s.entry(*arena, *winnerId);
    if (!mine) return false;
    mine->deck = *deck;
    // The arena must match too, so a defeat charged in one tournament cannot be taken back in
    // another.
    bool pending = w->pendingKind == 2 && w->pendingArena == *arena;
    if (draw) {
      if (!offline || !pending) return false;
      mine->rating = w->pendingEloBefore;
      w->pendingKind = 0;
      s.putEntry(*mine);
      s.updateProfile(*w);
      return true;
    }
    if (*loserId == *winnerId) return false;
    auto theirs = s.entry(*arena, *loserId);
    if (!theirs) return false;
    std::int32_t before = mine->rating;
    if (offline) {
      if (!pending || w->pendingEnemy != *loserId) return false;
      // As in updateElo, the win replaces the provisional defeat by starting from the rating saved
      // before it; clearing the kind lets it count once.
      before = w->pendingEloBefore;
      w->pendingKind = 0;
      noteMismatch("arena enemy rating", *winnerId, *reportedLoser, theirs->rating);
    } else {
      std::int32_t loserAfter = Utils::GetEloAfterLose(mine->rating, theirs->rating, kArena);
      noteMismatch("arena loser rating", *winnerId, *reportedLoser, loserAfter);
      theirs->rating = loserAfter;
      // Only a live match writes the opponent's entry; after a bot match that opponent's rating
      // stays as stored.
      s.putEntry(*theirs);
    }
    mine->rating = Utils::GetEloAfterVictory(before, theirs->rating, kArena);
    noteMismatch("arena winner rating", *winnerId, *reportedWinner, mine->rating);
    if (*wheelWins == 1) ++w->wheelWins;
    w->lastMatch = at;
    s.putEntry(*mine);
    s.updateProfile(*w);
    s.insertMatch(MatchRecord{at, *winnerId, *loserId, mine->rating, theirs->rating, *arena});
    return true;
  });
  return ok ? "OK" : "-1";
}

}  // namespace gameserver
