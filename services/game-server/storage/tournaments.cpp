// Tournaments and their entries (an entry's name is the account's, read on each query).
#include "services/game-server/storage/sql_stores.h"

namespace gameserver {
namespace {

// Steps 2 and 3 use the tables of step 1, so the order must stay. Step 2 carries two texts because
// the dialects differ: INSERT OR IGNORE in the first, BIGINT columns and ON CONFLICT DO NOTHING in
// the second. It derives the phases of existing tournaments from their start, 432000 seconds (5
// days) to the close and 604800 (7 days) to the next start, and marks all but the one with the
// latest start as paid.
const Migration kMigrations[] = {
    // 1: tournaments and entries.
    {R"sql(
CREATE TABLE tournaments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL, start INTEGER NOT NULL,
  p0 INTEGER NOT NULL, p1 INTEGER NOT NULL, p2 INTEGER NOT NULL, p3 INTEGER NOT NULL,
  p4 INTEGER NOT NULL, p5 INTEGER NOT NULL, p6 INTEGER NOT NULL);
CREATE TABLE tournament_entries (
  tournament INTEGER NOT NULL, account INTEGER NOT NULL, rating INTEGER NOT NULL,
  deck TEXT NOT NULL, got_reward INTEGER NOT NULL, joined INTEGER NOT NULL,
  PRIMARY KEY (tournament, account));
CREATE INDEX tournament_entries_rating ON tournament_entries(tournament, rating);
)sql"},
    // 2: the close and the next start stored (an operator may move them), and the paid mark;
    // a table of its own (idempotent, so a database opened as an older layout migrates again).
    {R"sql(
CREATE TABLE IF NOT EXISTS tournament_phases (
  tournament INTEGER PRIMARY KEY, close INTEGER NOT NULL, next_start INTEGER NOT NULL,
  paid INTEGER NOT NULL);
INSERT OR IGNORE INTO tournament_phases SELECT id, start + 432000, start + 604800,
  id <> (SELECT id FROM tournaments ORDER BY start DESC, id DESC LIMIT 1) FROM tournaments;
)sql",
     R"sql(
CREATE TABLE IF NOT EXISTS tournament_phases (
  tournament BIGINT PRIMARY KEY, close BIGINT NOT NULL, next_start BIGINT NOT NULL,
  paid BIGINT NOT NULL);
INSERT INTO tournament_phases SELECT id, start + 432000, start + 604800,
  CASE WHEN id <> (SELECT id FROM tournaments ORDER BY start DESC, id DESC LIMIT 1) THEN 1
  ELSE 0 END FROM tournaments ON CONFLICT DO NOTHING;
)sql"},
    // 3: the ranking in its order, without a sort (the record of 10,000 participants).
    {R"sql(
CREATE INDEX IF NOT EXISTS tournament_entries_ranking
  ON tournament_entries(tournament, rating DESC, joined, account, got_reward);
CREATE INDEX IF NOT EXISTS accounts_names_by_id ON accounts(id, name);
)sql"},
};

// The order of these columns is a contract with readTournament, which reads them by position. The
// join is an inner one, so a tournament without its row in tournament_phases is found by none of
// the queries built on this text. It ends with a space so that a WHERE or ORDER BY clause can be
// appended directly.
constexpr const char* kColumns =
    "SELECT t.id,t.type,t.start,t.p0,t.p1,t.p2,t.p3,t.p4,t.p5,t.p6,p.close,p.next_start,p.paid "
    "FROM tournaments t JOIN tournament_phases p ON p.tournament=t.id ";

// Reads one row of kColumns by position: 0 to 2 are id, type and start, 3 to 9 the seven prizes,
// 10 to 12 the phases. A column added in the middle of kColumns shifts the numbers here.
Tournament readTournament(const Statement& s) {
  Tournament t;
  t.id = s.int32(0);
  t.type = static_cast<int>(s.integer(1));
  t.start = s.integer(2);
  for (int i = 0; i < 7; ++i) t.prizes[i] = static_cast<int>(s.integer(3 + i));
  t.close = s.integer(10);
  t.nextStart = s.integer(11);
  t.paid = s.integer(12) != 0;
  return t;
}

// Appends `where` to kColumns and returns the first row, or nothing when no row matches. `value`
// must be given exactly when the clause holds a placeholder, since it is the one parameter bound
// here.
std::optional<Tournament> oneTournament(SqlDb& db, const std::string& where,
                                        std::optional<std::int64_t> value) {
  auto s = db.prepare(kColumns + std::string(where));
  if (value) s.bind(*value);
  if (!s.step()) return std::nullopt;
  return readTournament(s);
}

// Serves entries() and entry(), whose SELECT lists must keep this same column order. The name
// comes from the joined account, not from the entry's own row.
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

// The latest start may still lie in the future, unlike in currentTournament. Equal starts are
// decided by the higher id, so the answer is stable.
std::optional<Tournament> SqlTournaments::latestTournament() {
  return oneTournament(db_, "ORDER BY t.start DESC, t.id DESC LIMIT 1", std::nullopt);
}

// Looks at the start alone and not at the close, so a tournament whose open phase has ended stays
// the current one until a later one starts.
std::optional<Tournament> SqlTournaments::currentTournament(std::int64_t at) {
  return oneTournament(db_, "WHERE t.start<=? ORDER BY t.start DESC, t.id DESC LIMIT 1", at);
}

std::optional<Tournament> SqlTournaments::tournament(std::int32_t id) {
  return oneTournament(db_, "WHERE t.id=?", std::int64_t{id});
}

// Newest start first, so a small limit drops the oldest tournaments.
std::vector<Tournament> SqlTournaments::tournaments(int limit) {
  auto s = db_.prepare(kColumns + std::string("ORDER BY t.start DESC, t.id DESC LIMIT ?"));
  s.bind(std::int32_t{limit});
  std::vector<Tournament> out;
  while (s.step()) out.push_back(readTournament(s));
  return out;
}

// Writes both halves of a tournament and returns the id the database assigned; the id inside `t`
// is ignored. The second insert needs that id, and without it the join in kColumns would hide the
// new tournament.
std::int32_t SqlTournaments::insertTournament(const Tournament& t) {
  auto s = db_.prepare(
      "INSERT INTO tournaments (type,start,p0,p1,p2,p3,p4,p5,p6) VALUES (?,?,?,?,?,?,?,?,?) "
      "RETURNING id");
  s.bind(std::int32_t{t.type}).bind(t.start);
  for (int prize : t.prizes) s.bind(std::int32_t{prize});
  // This step runs the insert and stands on the row that RETURNING gives, so it must come before
  // the id is read.
  s.step();
  std::int32_t id = s.int32(0);
  auto phases = db_.prepare(
      "INSERT INTO tournament_phases (tournament,close,next_start,paid) VALUES (?,?,?,?)");
  phases.bind(id).bind(t.close).bind(t.nextStart).bind(std::int32_t{t.paid});
  phases.step();
  return id;
}

// Stores the close, the next start and the paid mark. A changed type, start or prize in `t` is not
// written, and an id without a phases row changes nothing.
void SqlTournaments::updateTournament(const Tournament& t) {
  auto s =
      db_.prepare("UPDATE tournament_phases SET close=?, next_start=?, paid=? WHERE tournament=?");
  s.bind(t.close).bind(t.nextStart).bind(std::int32_t{t.paid}).bind(t.id);
  s.step();
}

// Shuffles before the limit is applied, so repeated calls can pick different bots. Fewer than
// `limit` come back when there are fewer bot accounts.
std::vector<std::int32_t> SqlTournaments::botAccounts(int limit) {
  auto s = db_.prepare("SELECT id FROM accounts WHERE is_bot=1 ORDER BY random() LIMIT ?");
  s.bind(std::int32_t{limit});
  std::vector<std::int32_t> out;
  while (s.step()) out.push_back(s.int32(0));
  return out;
}

// The order is the ranking: higher rating first, then the earlier join, then the lower account id.
// payTournament takes the index plus one as the final position, so this order must stay the same
// as in standings(). For example, of two players at 1500 the one who joined first is ranked above
// the other.
std::vector<TournamentEntry> SqlTournaments::entries(std::int32_t tournament) {
  auto s = db_.prepare(
      "SELECT e.tournament,e.account,a.name,e.rating,e.deck,e.got_reward,e.joined "
      "FROM tournament_entries e JOIN accounts a ON a.id=e.account WHERE e.tournament=? "
      "ORDER BY e.rating DESC, e.joined, e.account");
  s.bind(tournament);
  std::vector<TournamentEntry> out;
  while (s.step()) out.push_back(readEntry(s));
  return out;
}

// The same ranking as entries(), but without reading the deck or the join time, which keep their
// defaults in the result. Such an entry must not be handed to putEntry, which would store those
// defaults over the real values.
std::vector<TournamentEntry> SqlTournaments::standings(std::int32_t tournament) {
  // The names from their narrow index, not from the wide account rows (PostgreSQL's planner
  // finds that index by itself).
  static const std::string sqlite = "INDEXED BY accounts_names_by_id ";
  // INDEXED BY is SQLite's own syntax, so it is added for that engine alone. SQLite refuses to
  // prepare the statement when the named index does not exist, so migration 3 must have run.
  auto s = db_.prepare(
      "SELECT e.account,a.name,e.rating,e.got_reward FROM tournament_entries e JOIN accounts a " +
      (db_.engine() == Engine::sqlite ? sqlite : "") +
      "ON a.id=e.account WHERE e.tournament=? ORDER BY e.rating DESC, e.joined, e.account");
  s.bind(tournament);
  std::vector<TournamentEntry> out;
  while (s.step()) {
    TournamentEntry e;
    e.tournament = tournament;
    e.account = s.int32(0);
    e.name = s.text(1);
    e.rating = s.int32(2);
    e.gotReward = static_cast<int>(s.integer(3));
    out.push_back(std::move(e));
  }
  return out;
}

// The two ids are the primary key, so at most one row matches. Nothing is returned when the player
// has not joined.
std::optional<TournamentEntry> SqlTournaments::entry(std::int32_t tournament,
                                                     std::int32_t account) {
  auto s = db_.prepare(
      "SELECT e.tournament,e.account,a.name,e.rating,e.deck,e.got_reward,e.joined "
      "FROM tournament_entries e JOIN accounts a ON a.id=e.account "
      "WHERE e.tournament=? AND e.account=?");
  s.bind(tournament).bind(account);
  if (!s.step()) return std::nullopt;
  return readEntry(s);
}

// Inserts the entry or, when the account is already in the tournament, overwrites rating, deck,
// reward mark and join time together. To change one field, pass an entry read in full with that
// field altered, as payTournament does. The name in `e` is not stored.
void SqlTournaments::putEntry(const TournamentEntry& e) {
  auto s = db_.prepare(
      "INSERT INTO tournament_entries (tournament,account,rating,deck,got_reward,joined) "
      "VALUES (?,?,?,?,?,?) ON CONFLICT(tournament,account) DO UPDATE SET "
      "rating=excluded.rating, deck=excluded.deck, got_reward=excluded.got_reward, "
      "joined=excluded.joined");
  s.bind(e.tournament).bind(e.account).bind(e.rating).bind(e.deck);
  s.bind(std::int32_t{e.gotReward}).bind(e.joined);
  s.step();
}

// Fetches up to `limit` opponents on either side of `rating`, because the nearest ones may all lie
// on one side. Equal ratings belong to the upper query alone (>= against <), so no account is
// found twice.
std::vector<PlayerRow> SqlTournaments::arenaEnemiesNear(std::int32_t tournament,
                                                        std::int32_t exclude, std::int32_t rating,
                                                        int limit) {
  auto up = playerRows(
      db_,
      "SELECT e.account,a.name,e.rating,e.deck FROM tournament_entries e JOIN accounts a "
      "ON a.id=e.account WHERE e.tournament=? AND e.rating>=? AND e.account<>? "
      "ORDER BY e.rating LIMIT ?",
      tournament, rating, exclude, limit);
  // Descending here and ascending above, so that LIMIT keeps the ratings nearest to the given one
  // on both sides. With rating 1000 and limit 2, entries at 990, 950 and 900 give 990 and 950.
  auto down = playerRows(
      db_,
      "SELECT e.account,a.name,e.rating,e.deck FROM tournament_entries e JOIN accounts a "
      "ON a.id=e.account WHERE e.tournament=? AND e.rating<? AND e.account<>? "
      "ORDER BY e.rating DESC LIMIT ?",
      tournament, rating, exclude, limit);
  return mergeByDistance(std::move(up), std::move(down), rating, limit);
}

}  // namespace gameserver
