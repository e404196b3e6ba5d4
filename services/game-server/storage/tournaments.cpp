// Tournaments and their entries (an entry's name is the account's, read on each query).
#include "services/game-server/storage/sqlite_stores.h"

namespace gameserver {
namespace {

const char* const kMigrations[] = {
    // 1: tournaments and entries.
    R"sql(
CREATE TABLE tournaments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL, start INTEGER NOT NULL,
  p0 INTEGER NOT NULL, p1 INTEGER NOT NULL, p2 INTEGER NOT NULL, p3 INTEGER NOT NULL,
  p4 INTEGER NOT NULL, p5 INTEGER NOT NULL, p6 INTEGER NOT NULL);
CREATE TABLE tournament_entries (
  tournament INTEGER NOT NULL, account INTEGER NOT NULL, rating INTEGER NOT NULL,
  deck TEXT NOT NULL, got_reward INTEGER NOT NULL, joined INTEGER NOT NULL,
  PRIMARY KEY (tournament, account));
CREATE INDEX tournament_entries_rating ON tournament_entries(tournament, rating);
)sql",
};

std::optional<Tournament> oneTournament(SqliteDb& db, const std::string& sql,
                                        std::optional<std::int32_t> id) {
  auto s = db.prepare(sql);
  if (id) s.bind(*id);
  if (!s.step()) return std::nullopt;
  Tournament t;
  t.id = s.int32(0);
  t.type = static_cast<int>(s.integer(1));
  t.start = s.integer(2);
  for (int i = 0; i < 7; ++i) t.prizes[i] = static_cast<int>(s.integer(3 + i));
  return t;
}

TournamentEntry readEntry(const Statement& s) {
  TournamentEntry e;
  e.tournament = s.int32(0);
  e.account = s.int32(1);
  e.name = s.text(2);
  e.rating = s.int32(3);
  e.deck = s.text(4);
  e.gotReward = static_cast<int>(s.integer(5));
  e.joined = s.integer(6);
  return e;
}

}  // namespace

const StoreSchema kTournamentSchema{"tournaments", kMigrations};

std::optional<Tournament> SqliteTournaments::latestTournament() {
  return oneTournament(db_,
                       "SELECT id,type,start,p0,p1,p2,p3,p4,p5,p6 FROM tournaments "
                       "ORDER BY start DESC, id DESC LIMIT 1",
                       std::nullopt);
}

std::optional<Tournament> SqliteTournaments::tournament(std::int32_t id) {
  return oneTournament(db_, "SELECT id,type,start,p0,p1,p2,p3,p4,p5,p6 FROM tournaments WHERE id=?",
                       id);
}

std::int32_t SqliteTournaments::insertTournament(const Tournament& t) {
  auto s = db_.prepare(
      "INSERT INTO tournaments (type,start,p0,p1,p2,p3,p4,p5,p6) VALUES (?,?,?,?,?,?,?,?,?)");
  s.bind(std::int32_t{t.type}).bind(t.start);
  for (int prize : t.prizes) s.bind(std::int32_t{prize});
  s.step();
  return db_.lastInsertId();
}

std::vector<TournamentEntry> SqliteTournaments::entries(std::int32_t tournament) {
  auto s = db_.prepare(
      "SELECT e.tournament,e.account,a.name,e.rating,e.deck,e.got_reward,e.joined "
      "FROM tournament_entries e JOIN accounts a ON a.id=e.account WHERE e.tournament=? "
      "ORDER BY e.rating DESC, e.joined, e.account");
  s.bind(tournament);
  std::vector<TournamentEntry> out;
  while (s.step()) out.push_back(readEntry(s));
  return out;
}

std::optional<TournamentEntry> SqliteTournaments::entry(std::int32_t tournament,
                                                        std::int32_t account) {
  auto s = db_.prepare(
      "SELECT e.tournament,e.account,a.name,e.rating,e.deck,e.got_reward,e.joined "
      "FROM tournament_entries e JOIN accounts a ON a.id=e.account "
      "WHERE e.tournament=? AND e.account=?");
  s.bind(tournament).bind(account);
  if (!s.step()) return std::nullopt;
  return readEntry(s);
}

void SqliteTournaments::putEntry(const TournamentEntry& e) {
  auto s = db_.prepare(
      "INSERT OR REPLACE INTO tournament_entries (tournament,account,rating,deck,got_reward,"
      "joined) VALUES (?,?,?,?,?,?)");
  s.bind(e.tournament).bind(e.account).bind(e.rating).bind(e.deck);
  s.bind(std::int32_t{e.gotReward}).bind(e.joined);
  s.step();
}

std::vector<PlayerRow> SqliteTournaments::arenaEnemiesNear(std::int32_t tournament,
                                                           std::int32_t exclude,
                                                           std::int32_t rating, int limit) {
  auto up = playerRows(
      db_,
      "SELECT e.account,a.name,e.rating,e.deck FROM tournament_entries e JOIN accounts a "
      "ON a.id=e.account WHERE e.tournament=? AND e.rating>=? AND e.account<>? "
      "ORDER BY e.rating LIMIT ?",
      tournament, rating, exclude, limit);
  auto down = playerRows(
      db_,
      "SELECT e.account,a.name,e.rating,e.deck FROM tournament_entries e JOIN accounts a "
      "ON a.id=e.account WHERE e.tournament=? AND e.rating<? AND e.account<>? "
      "ORDER BY e.rating DESC LIMIT ?",
      tournament, rating, exclude, limit);
  return mergeByDistance(std::move(up), std::move(down), rating, limit);
}

}  // namespace gameserver
