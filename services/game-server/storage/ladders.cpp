// Match history, and the ladders read from the accounts' ratings.
#include <cstdlib>

#include "services/game-server/storage/sql_stores.h"

namespace gameserver {
namespace {

const Migration kMigrations[] = {
    // 1: match history.
    {R"sql(
CREATE TABLE matches (
  id INTEGER PRIMARY KEY AUTOINCREMENT, at INTEGER NOT NULL, winner INTEGER NOT NULL,
  loser INTEGER NOT NULL, winner_rating INTEGER NOT NULL, loser_rating INTEGER NOT NULL,
  arena INTEGER NOT NULL);
CREATE INDEX matches_winner ON matches(winner, id);
CREATE INDEX matches_loser ON matches(loser, id);
)sql"},
    // 2: a bot match's provisional defeat is listed until its report settles it (a table of
    // its own: idempotent, so a database opened as an older layout migrates again).
    {R"sql(
CREATE TABLE IF NOT EXISTS provisional_matches (
  match INTEGER PRIMARY KEY, loser INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS provisional_matches_loser ON provisional_matches(loser);
)sql"},
    // 3: the room of an online match (or "bot"), so that its record can be looked up.
    {"CREATE TABLE IF NOT EXISTS match_rooms (match INTEGER PRIMARY KEY, room TEXT NOT NULL);"},
};

}  // namespace

const StoreSchema kLadderSchema{"ladders", kMigrations};

void SqlLadders::insertMatch(const MatchRecord& m) { addMatch(m); }

std::int64_t SqlLadders::addMatch(const MatchRecord& m) {
  auto s = db_.prepare(
      "INSERT INTO matches (at,winner,loser,winner_rating,loser_rating,arena) "
      "VALUES (?,?,?,?,?,?) RETURNING id");
  s.bind(m.at).bind(m.winner).bind(m.loser).bind(m.winnerRating).bind(m.loserRating);
  s.bind(m.arena);
  s.step();
  std::int64_t id = s.integer(0);
  if (m.room.empty()) return id;
  auto room = db_.prepare("INSERT INTO match_rooms (match,room) VALUES (?,?)");
  room.bind(id).bind(m.room);
  room.step();
  return id;
}

void SqlLadders::insertProvisional(const MatchRecord& m) {
  // One pending bot match per account: a newer provisional defeat replaces an unsettled one.
  dropProvisional(m.loser);
  std::int64_t id = addMatch(m);
  auto s = db_.prepare("INSERT INTO provisional_matches (match,loser) VALUES (?,?)");
  s.bind(id).bind(m.loser);
  s.step();
}

void SqlLadders::dropProvisional(std::int32_t loser) {
  auto rooms = db_.prepare(
      "DELETE FROM match_rooms WHERE match IN "
      "(SELECT match FROM provisional_matches WHERE loser=?)");
  rooms.bind(loser);
  rooms.step();
  auto rows = db_.prepare(
      "DELETE FROM matches WHERE id IN (SELECT match FROM provisional_matches WHERE loser=?)");
  rows.bind(loser);
  rows.step();
  auto marks = db_.prepare("DELETE FROM provisional_matches WHERE loser=?");
  marks.bind(loser);
  marks.step();
}

std::vector<HistoryRow> SqlLadders::history(std::int32_t account, int limit) {
  auto s = db_.prepare(
      "SELECT CASE WHEN m.winner=?1 THEN 1 ELSE 0 END, a.name, CASE WHEN m.winner=?1 THEN "
      "m.loser_rating "
      "ELSE m.winner_rating END, COALESCE(r.room,'') FROM matches m JOIN accounts a "
      "ON a.id = CASE WHEN m.winner=?1 THEN m.loser ELSE m.winner END "
      "LEFT JOIN match_rooms r ON r.match = m.id "
      "WHERE m.winner=?1 OR m.loser=?1 ORDER BY m.id DESC LIMIT ?2");
  s.bind(account).bind(std::int32_t{limit});
  std::vector<HistoryRow> out;
  while (s.step()) out.push_back(HistoryRow{s.integer(0) != 0, s.text(1), s.int32(2), s.text(3)});
  return out;
}

std::vector<PlayerRow> SqlLadders::ladder(int limit) {
  return playerRows(
      db_, "SELECT id,name,elo,'' FROM accounts WHERE is_bot=0 ORDER BY elo DESC, id LIMIT ?",
      std::int32_t{limit});
}

std::vector<std::pair<std::string, std::int32_t>> SqlLadders::countryLadder(int limit) {
  auto s = db_.prepare(
      // The average in whole points, rounded towards zero as SQLite's CAST does.
      "SELECT country, SUM(CAST(elo AS INTEGER)) / COUNT(*) r FROM accounts WHERE is_bot=0 AND "
      "country<>'' GROUP BY country ORDER BY r DESC, country LIMIT ?");
  s.bind(std::int32_t{limit});
  std::vector<std::pair<std::string, std::int32_t>> out;
  while (s.step()) out.emplace_back(s.text(0), s.int32(1));
  return out;
}

std::vector<PlayerRow> mergeByDistance(std::vector<PlayerRow> up, std::vector<PlayerRow> down,
                                       std::int32_t at, int limit) {
  std::vector<PlayerRow> out;
  std::size_t u = 0, d = 0;
  auto distance = [at](const PlayerRow& r) {
    return std::abs(static_cast<std::int64_t>(r.elo) - at);
  };
  while (static_cast<int>(out.size()) < limit && (u < up.size() || d < down.size())) {
    bool takeUp = d >= down.size() || (u < up.size() && distance(up[u]) <= distance(down[d]));
    out.push_back(takeUp ? std::move(up[u++]) : std::move(down[d++]));
  }
  return out;
}

}  // namespace gameserver
