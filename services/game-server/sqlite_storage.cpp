// SQLite implementation of Storage: one connection guarded by a mutex, WAL journal with
// synchronous=FULL so that a committed transaction is on disk before write() returns, the
// schema built by numbered migrations (PRAGMA user_version counts the ones applied), and
// every statement prepared once with bound parameters.
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "services/game-server/player_name.h"
#include "services/game-server/storage.h"

namespace gameserver {
namespace {

// Migration n (1-based) brings the schema from version n-1 to n. Never edit a shipped one.
const char* const kMigrations[] = {
    // 1: accounts, campaign, recovery codes, tournaments, match history, server state.
    R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device TEXT NOT NULL, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,
  collection TEXT NOT NULL, collection_foil TEXT NOT NULL, deck0 TEXT NOT NULL,
  deck1 TEXT NOT NULL, mail TEXT NOT NULL, fb_id TEXT NOT NULL, push_id TEXT NOT NULL,
  country TEXT NOT NULL,
  elo INTEGER NOT NULL, gold INTEGER NOT NULL, gem INTEGER NOT NULL, dust INTEGER NOT NULL,
  total_match INTEGER NOT NULL, total_wins INTEGER NOT NULL, wheel_wins INTEGER NOT NULL,
  card_b INTEGER NOT NULL, card_rare INTEGER NOT NULL, card_epic INTEGER NOT NULL,
  card_foil INTEGER NOT NULL, evo INTEGER NOT NULL, dest INTEGER NOT NULL,
  max_l INTEGER NOT NULL, starter_pack INTEGER NOT NULL, fb_shared INTEGER NOT NULL,
  mining INTEGER NOT NULL, pick INTEGER NOT NULL, arenas INTEGER NOT NULL,
  arena_best_pos INTEGER NOT NULL, chest_count INTEGER NOT NULL, daily_index INTEGER NOT NULL,
  chest_credits INTEGER NOT NULL, last_wheel INTEGER NOT NULL, last_daily INTEGER NOT NULL,
  last_match INTEGER NOT NULL, created INTEGER NOT NULL, is_bot INTEGER NOT NULL,
  c0_status INTEGER NOT NULL, c0_type INTEGER NOT NULL, c0_end INTEGER NOT NULL,
  c1_status INTEGER NOT NULL, c1_type INTEGER NOT NULL, c1_end INTEGER NOT NULL,
  c2_status INTEGER NOT NULL, c2_type INTEGER NOT NULL, c2_end INTEGER NOT NULL,
  c3_status INTEGER NOT NULL, c3_type INTEGER NOT NULL, c3_end INTEGER NOT NULL,
  redeemed INTEGER NOT NULL, pending_kind INTEGER NOT NULL, pending_enemy INTEGER NOT NULL,
  pending_elo_before INTEGER NOT NULL, pending_arena INTEGER NOT NULL);
CREATE INDEX accounts_mail ON accounts(mail) WHERE mail <> '';
CREATE INDEX accounts_elo ON accounts(elo);
CREATE TABLE worlds (
  account INTEGER NOT NULL, world INTEGER NOT NULL, unlocked INTEGER NOT NULL,
  s1 INTEGER NOT NULL, s2 INTEGER NOT NULL, s3 INTEGER NOT NULL, s4 INTEGER NOT NULL,
  s5 INTEGER NOT NULL, PRIMARY KEY (account, world));
CREATE TABLE recovery_codes (
  code TEXT PRIMARY KEY, account INTEGER NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE tournaments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL, start INTEGER NOT NULL,
  p0 INTEGER NOT NULL, p1 INTEGER NOT NULL, p2 INTEGER NOT NULL, p3 INTEGER NOT NULL,
  p4 INTEGER NOT NULL, p5 INTEGER NOT NULL, p6 INTEGER NOT NULL);
CREATE TABLE tournament_entries (
  tournament INTEGER NOT NULL, account INTEGER NOT NULL, rating INTEGER NOT NULL,
  deck TEXT NOT NULL, got_reward INTEGER NOT NULL, joined INTEGER NOT NULL,
  PRIMARY KEY (tournament, account));
CREATE INDEX tournament_entries_rating ON tournament_entries(tournament, rating);
CREATE TABLE matches (
  id INTEGER PRIMARY KEY AUTOINCREMENT, at INTEGER NOT NULL, winner INTEGER NOT NULL,
  loser INTEGER NOT NULL, winner_rating INTEGER NOT NULL, loser_rating INTEGER NOT NULL,
  arena INTEGER NOT NULL);
CREATE INDEX matches_winner ON matches(winner, id);
CREATE INDEX matches_loser ON matches(loser, id);
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)sql",
    // 2: names are unique under case folding and NFC normalisation (they were unique under
    // ASCII lower case). A stored name whose new key another account already holds keeps
    // its old key: both stay readable, and the new form is taken.
    R"sql(
UPDATE OR IGNORE accounts SET name_key = name_key(name);
)sql",
};

// name_key(text) in SQL: the same key as nameKey(), for the migration of stored names.
void nameKeyFunction(sqlite3_context* context, int, sqlite3_value** values) {
  // The text is fetched before its byte count, because sqlite3_value_text may convert the value to
  // UTF-8 and the count must describe the converted form. SQL NULL gives a null pointer and is
  // keyed as the empty string.
  auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  std::string key = nameKey(
      std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(values[0]))));
  // SQLITE_TRANSIENT makes SQLite copy the key, which is destroyed when this function returns.
  sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Carries SQLite's message out of the statement helpers. Connection::transaction and commitBatch
// turn it into a logged `false`, and openSqliteStorage turns it into its error text.
struct SqliteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Calls f(column name, field) for every stored field of a profile except the id.
template <typename P, typename F>
void forEachColumn(P& p, F&& f) {
  // The order of these calls is the column order of the SELECT, INSERT and UPDATE built below and
  // of the binding and reading that go with them, so the SQL and the values cannot drift apart. A
  // new field needs a line here and a migration that adds its column. `P` is const when binding
  // and mutable when reading.
  f("device", p.device), f("name", p.name), f("collection", p.collection);
  f("collection_foil", p.collectionFoil), f("deck0", p.deck0), f("deck1", p.deck1);
  f("mail", p.mail), f("fb_id", p.fbId), f("push_id", p.pushId), f("country", p.country);
  f("elo", p.elo), f("gold", p.gold), f("gem", p.gem), f("dust", p.dust);
  f("total_match", p.totalMatch), f("total_wins", p.totalWins), f("wheel_wins", p.wheelWins);
  f("card_b", p.cardB), f("card_rare", p.cardRare), f("card_epic", p.cardEpic);
  f("card_foil", p.cardFoil), f("evo", p.evo), f("dest", p.dest), f("max_l", p.maxL);
  f("starter_pack", p.starterPack), f("fb_shared", p.fbShared), f("mining", p.mining);
  f("pick", p.pick), f("arenas", p.arenas), f("arena_best_pos", p.arenaBestPos);
  f("chest_count", p.chestCount), f("daily_index", p.dailyIndex);
  f("chest_credits", p.chestCredits), f("last_wheel", p.lastWheel);
  f("last_daily", p.lastDaily), f("last_match", p.lastMatch), f("created", p.created);
  f("is_bot", p.isBot);
  static const char* const kChestColumns[4][3] = {{"c0_status", "c0_type", "c0_end"},
                                                  {"c1_status", "c1_type", "c1_end"},
                                                  {"c2_status", "c2_type", "c2_end"},
                                                  {"c3_status", "c3_type", "c3_end"}};
  for (int i = 0; i < 4; ++i) {
    f(kChestColumns[i][0], p.chests[i].status);
    f(kChestColumns[i][1], p.chests[i].type);
    f(kChestColumns[i][2], p.chests[i].unlockEnd);
  }
  f("redeemed", p.redeemed), f("pending_kind", p.pendingKind);
  f("pending_enemy", p.pendingEnemy), f("pending_elo_before", p.pendingEloBefore);
  f("pending_arena", p.pendingArena);
}

// `id` comes first, so profile() reads it from column 0 and the fields of forEachColumn from
// column 1 on. The default Profile is there just to walk the names.
std::string profileColumns() {
  std::string names = "id";
  Profile p;
  forEachColumn(p, [&](const char* name, auto&) { names.append(",").append(name); });
  return names;
}

// One use of a cached statement: bind the parameters in placeholder order, then step through the
// rows. It borrows the sqlite3_stmt, which the session's cache owns. Two live Statements for the
// same SQL text share one handle, so creating the second would reset the rows and bindings of the
// first.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // Resetting ends the statement's read as soon as its scope closes; a SELECT left on a row would
  // hold its read transaction open past the COMMIT.
  ~Statement() { sqlite3_reset(stmt_); }

  // SQLite numbers parameters from 1, hence the increment before use. Calls can be chained, and
  // the first failing one throws.
  Statement& bind(std::int64_t v) { return check(sqlite3_bind_int64(stmt_, ++index_, v)); }
  Statement& bind(std::int32_t v) { return bind(static_cast<std::int64_t>(v)); }
  // The text is copied by SQLite, since callers pass temporaries such as the result of nameKey()
  // that are gone before step() runs.
  Statement& bind(std::string_view v) {
    return check(
        sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  // True while there is a row.
  bool step() {
    // A broken constraint, a lock that outlasted the busy timeout or a disk error ends up as an
    // exception here, so callers read `false` purely as "no more rows".
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SqliteError(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) const {
    // The pointer is valid until the next step or reset, so the value is copied out, with its byte
    // count taken after the conversion to text. NULL reads as an empty string.
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : "";
  }

 private:
  Statement& check(int rc) {
    if (rc != SQLITE_OK) throw SqliteError(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    return *this;
  }
  sqlite3_stmt* stmt_;
  int index_ = 0;
};

// The storage operations on one connection. It takes no lock and opens no transaction itself:
// Connection::transaction, commitBatch and migrate do that around it. Failures leave its methods
// as SqliteError, which makes the surrounding transaction or savepoint roll back.
class SqliteSession final : public StorageSession {
 public:
  explicit SqliteSession(sqlite3* db) : db_(db) {}
  // The statements must be finalized before their connection is closed, which ~Connection ensures
  // by destroying the session first.
  ~SqliteSession() override {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  }

  // Runs a whole script of several statements, as the migrations need; prepare() would compile
  // just the first one. Nothing is cached and result rows are dropped.
  void exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      // The message belongs to SQLite, so it is copied before being freed and the copy is thrown.
      std::string text = message ? message : "unknown error";
      sqlite3_free(message);
      throw SqliteError(text);
    }
  }

  // Runs a statement that returns no rows, prepared once.
  void run(const char* sql) {
    auto s = prepare(sql);
    s.step();
  }

  // Statements are cached by their SQL text and kept until the session ends. Values must therefore
  // go in through bind(): text with values pasted in would add a cache entry for each new value. A
  // failed compile throws before anything is cached.
  Statement prepare(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
      sqlite3_stmt* stmt = nullptr;
      // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept for long and
      // reused, so that it avoids its small lookaside memory.
      if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
          SQLITE_OK)
        throw SqliteError(sqlite3_errmsg(db_));
      it = cache_.emplace(sql, stmt).first;
    }
    return Statement(it->second);
  }

  std::optional<Profile> profile(std::int32_t id) override {
    static const std::string sql = "SELECT " + profileColumns() + " FROM accounts WHERE id=?";
    auto s = prepare(sql);
    s.bind(id);
    if (!s.step()) return std::nullopt;
    Profile p;
    p.id = static_cast<std::int32_t>(s.integer(0));
    // The column counter follows the walk of forEachColumn, and the type of the field decides
    // whether the column is read as text or as an integer narrowed to that type.
    int col = 1;
    forEachColumn(p, [&](const char*, auto& field) {
      using T = std::decay_t<decltype(field)>;
      if constexpr (std::is_same_v<T, std::string>)
        field = s.text(col++);
      else
        field = static_cast<T>(s.integer(col++));
    });
    return p;
  }

  // The name is compared by its key, so spellings that nameKey() maps to one key find the same
  // account. `name_key` is UNIQUE, so one row at most matches.
  std::optional<std::int32_t> accountByName(std::string_view name) override {
    auto s = prepare("SELECT id FROM accounts WHERE name_key=?");
    s.bind(nameKey(name));
    if (!s.step()) return std::nullopt;
    return static_cast<std::int32_t>(s.integer(0));
  }

  std::optional<std::int32_t> accountByMail(std::string_view mail) override {
    // `mail<>''` keeps an empty address from matching the accounts without mail, and repeats the
    // condition of the partial index accounts_mail so that SQLite can use it. Addresses are not
    // unique: the lowest id wins.
    auto s = prepare("SELECT id FROM accounts WHERE mail=? AND mail<>'' ORDER BY id LIMIT 1");
    s.bind(mail);
    if (!s.step()) return std::nullopt;
    return static_cast<std::int32_t>(s.integer(0));
  }

  // The `id` in `profile` is ignored; SQLite assigns the new one, which is returned. A name whose
  // key is already taken breaks the UNIQUE constraint, and step() throws.
  std::int32_t insertProfile(const Profile& profile) override {
    static const std::string sql = [] {
      std::string names = "name_key", marks = "?";
      Profile p;
      forEachColumn(p, [&](const char* name, auto&) {
        names.append(",").append(name);
        marks.append(",?");
      });
      return "INSERT INTO accounts (" + names + ") VALUES (" + marks + ")";
    }();
    auto s = prepare(sql);
    s.bind(nameKey(profile.name));
    bindAll(s, profile);
    s.step();
    // The last row id belongs to the connection, so it is the row just inserted as long as one
    // thread at a time uses the session.
    return static_cast<std::int32_t>(sqlite3_last_insert_rowid(db_));
  }

  // An `id` that is not stored changes no row and raises no error.
  void updateProfile(const Profile& profile) override {
    static const std::string sql = [] {
      // An unchanged name keeps its key: a name stored before the current rules may hold an
      // older key (see migration 2).
      std::string sets = "name_key=CASE WHEN name=? THEN name_key ELSE ? END";
      Profile p;
      forEachColumn(p,
                    [&](const char* name, auto&) { sets.append(",").append(name).append("=?"); });
      return "UPDATE accounts SET " + sets + " WHERE id=?";
    }();
    auto s = prepare(sql);
    // The first two placeholders are the name to compare and the new key, followed by the columns
    // and the id. The right-hand sides of an UPDATE see the old row, so `name=?` tests the stored
    // name even though the same statement sets it.
    s.bind(std::string_view(profile.name)).bind(nameKey(profile.name));
    bindAll(s, profile);
    s.bind(profile.id);
    s.step();
  }

  std::int32_t countProfiles(bool bots) override {
    auto s = prepare("SELECT COUNT(*) FROM accounts WHERE is_bot=?");
    s.bind(std::int64_t{bots ? 1 : 0});
    // COUNT without GROUP BY gives exactly one row, so the result of step() needs no check.
    s.step();
    return static_cast<std::int32_t>(s.integer(0));
  }

  std::vector<WorldProgress> worlds(std::int32_t account) override {
    auto s =
        prepare("SELECT world,unlocked,s1,s2,s3,s4,s5 FROM worlds WHERE account=? ORDER BY world");
    s.bind(account);
    std::vector<WorldProgress> out;
    while (s.step()) {
      WorldProgress w;
      w.world = static_cast<std::int32_t>(s.integer(0));
      w.unlocked = static_cast<int>(s.integer(1));
      // The stages s1 to s5 are columns 2 to 6 of the query.
      for (int i = 0; i < 5; ++i) w.stages[i] = static_cast<int>(s.integer(2 + i));
      out.push_back(w);
    }
    return out;
  }

  // Replaces the whole row of this account and world, or adds it, so `w` must carry the full
  // progress and not just what changed.
  void putWorld(std::int32_t account, const WorldProgress& w) override {
    auto s = prepare(
        "INSERT OR REPLACE INTO worlds (account,world,unlocked,s1,s2,s3,s4,s5) "
        "VALUES (?,?,?,?,?,?,?,?)");
    s.bind(account).bind(w.world).bind(std::int32_t{w.unlocked});
    for (int stage : w.stages) s.bind(std::int32_t{stage});
    s.step();
  }

  void putRecoveryCode(std::string_view code, std::int32_t account, std::int64_t expires) override {
    auto s = prepare("INSERT OR REPLACE INTO recovery_codes (code,account,expires) VALUES (?,?,?)");
    s.bind(code).bind(account).bind(expires);
    s.step();
  }

  // Works for one use: the code is looked up and then deleted, along with the expired ones. With
  // `expires` 100 it is accepted at 99; at 100 it is no longer found, and the DELETE removes it.
  // It must run inside write(), since readers are read-only.
  std::optional<std::int32_t> takeRecoveryCode(std::string_view code, std::int64_t now) override {
    std::optional<std::int32_t> account;
    {
      auto s = prepare("SELECT account FROM recovery_codes WHERE code=? AND expires>?");
      s.bind(code).bind(now);
      if (s.step()) account = static_cast<std::int32_t>(s.integer(0));
    }
    auto d = prepare("DELETE FROM recovery_codes WHERE code=? OR expires<=?");
    d.bind(code).bind(now);
    d.step();
    return account;
  }

  std::vector<PlayerRow> enemiesNear(std::int32_t exclude, std::int32_t elo, int limit) override {
    // Two walks of the rating index, upwards and downwards, merged by distance.
    auto up = players(
        "SELECT id,name,elo,deck0 FROM accounts WHERE elo>=? AND id<>? AND deck0<>'' "
        "ORDER BY elo LIMIT ?",
        elo, exclude, limit);
    // Both walks fetch up to `limit` rows, because the nearest players may all lie on one side. An
    // equal rating belongs to the upward walk alone, so nobody appears twice, and accounts with an
    // empty first deck are left out.
    auto down = players(
        "SELECT id,name,elo,deck0 FROM accounts WHERE elo<? AND id<>? AND deck0<>'' "
        "ORDER BY elo DESC LIMIT ?",
        elo, exclude, limit);
    return mergeByDistance(std::move(up), std::move(down), elo, limit);
  }

  std::optional<Tournament> latestTournament() override {
    // Two tournaments with the same start are told apart by the higher id.
    return oneTournament(
        "SELECT id,type,start,p0,p1,p2,p3,p4,p5,p6 FROM tournaments "
        "ORDER BY start DESC, id DESC LIMIT 1",
        std::nullopt);
  }

  std::optional<Tournament> tournament(std::int32_t id) override {
    return oneTournament("SELECT id,type,start,p0,p1,p2,p3,p4,p5,p6 FROM tournaments WHERE id=?",
                         id);
  }

  std::int32_t insertTournament(const Tournament& t) override {
    auto s = prepare(
        "INSERT INTO tournaments (type,start,p0,p1,p2,p3,p4,p5,p6) VALUES (?,?,?,?,?,?,?,?,?)");
    s.bind(std::int32_t{t.type}).bind(t.start);
    for (int prize : t.prizes) s.bind(std::int32_t{prize});
    s.step();
    return static_cast<std::int32_t>(sqlite3_last_insert_rowid(db_));
  }

  std::vector<TournamentEntry> entries(std::int32_t tournament) override {
    // The standings order: the higher rating first, then the earlier join, then the lower account
    // id, so equal ratings keep a stable order. The join takes the current name from `accounts`
    // and drops entries whose account is gone.
    auto s = prepare(
        "SELECT e.tournament,e.account,a.name,e.rating,e.deck,e.got_reward,e.joined "
        "FROM tournament_entries e JOIN accounts a ON a.id=e.account WHERE e.tournament=? "
        "ORDER BY e.rating DESC, e.joined, e.account");
    s.bind(tournament);
    std::vector<TournamentEntry> out;
    while (s.step()) out.push_back(readEntry(s));
    return out;
  }

  std::optional<TournamentEntry> entry(std::int32_t tournament, std::int32_t account) override {
    auto s = prepare(
        "SELECT e.tournament,e.account,a.name,e.rating,e.deck,e.got_reward,e.joined "
        "FROM tournament_entries e JOIN accounts a ON a.id=e.account "
        "WHERE e.tournament=? AND e.account=?");
    s.bind(tournament).bind(account);
    if (!s.step()) return std::nullopt;
    return readEntry(s);
  }

  // Overwrites the entry of this tournament and account as a whole. `e.name` is not stored;
  // readers get it from `accounts`.
  void putEntry(const TournamentEntry& e) override {
    auto s = prepare(
        "INSERT OR REPLACE INTO tournament_entries (tournament,account,rating,deck,got_reward,"
        "joined) VALUES (?,?,?,?,?,?)");
    s.bind(e.tournament).bind(e.account).bind(e.rating).bind(e.deck);
    s.bind(std::int32_t{e.gotReward}).bind(e.joined);
    s.step();
  }

  std::vector<PlayerRow> arenaEnemiesNear(std::int32_t tournament, std::int32_t exclude,
                                          std::int32_t rating, int limit) override {
    // The same two walks as enemiesNear, but the third column is the rating within the tournament.
    // It lands in PlayerRow::elo, so the merge measures distance on that rating.
    auto up = players(
        "SELECT e.account,a.name,e.rating,e.deck FROM tournament_entries e JOIN accounts a "
        "ON a.id=e.account WHERE e.tournament=? AND e.rating>=? AND e.account<>? "
        "ORDER BY e.rating LIMIT ?",
        tournament, rating, exclude, limit);
    auto down = players(
        "SELECT e.account,a.name,e.rating,e.deck FROM tournament_entries e JOIN accounts a "
        "ON a.id=e.account WHERE e.tournament=? AND e.rating<? AND e.account<>? "
        "ORDER BY e.rating DESC LIMIT ?",
        tournament, rating, exclude, limit);
    return mergeByDistance(std::move(up), std::move(down), rating, limit);
  }

  void insertMatch(const MatchRecord& m) override {
    auto s = prepare(
        "INSERT INTO matches (at,winner,loser,winner_rating,loser_rating,arena) "
        "VALUES (?,?,?,?,?,?)");
    s.bind(m.at).bind(m.winner).bind(m.loser).bind(m.winnerRating).bind(m.loserRating);
    s.bind(m.arena);
    s.step();
  }

  // Shows matches from the side of `account`, newest first. In a match that 5 won against 9,
  // account 5 gets true, the name of 9 and the loser's rating, while account 9 gets false, the
  // name of 5 and the winner's rating. The numbered ?1 lets one bound value serve all its places.
  std::vector<HistoryRow> history(std::int32_t account, int limit) override {
    auto s = prepare(
        "SELECT m.winner=?1, a.name, CASE WHEN m.winner=?1 THEN m.loser_rating "
        "ELSE m.winner_rating END FROM matches m JOIN accounts a "
        "ON a.id = CASE WHEN m.winner=?1 THEN m.loser ELSE m.winner END "
        "WHERE m.winner=?1 OR m.loser=?1 ORDER BY m.id DESC LIMIT ?2");
    s.bind(account).bind(std::int32_t{limit});
    std::vector<HistoryRow> out;
    while (s.step())
      out.push_back(
          HistoryRow{s.integer(0) != 0, s.text(1), static_cast<std::int32_t>(s.integer(2))});
    return out;
  }

  std::vector<PlayerRow> ladder(int limit) override {
    // The empty fourth column stands in for the deck, because players() reads four columns.
    return players(
        "SELECT id,name,elo,'' FROM accounts WHERE is_bot=0 ORDER BY elo DESC, id LIMIT ?",
        std::int32_t{limit});
  }

  std::vector<std::pair<std::string, std::int32_t>> countryLadder(int limit) override {
    // The average is cut to an integer before sorting: ratings 1200 and 1205 give 1202. Countries
    // with equal cut averages are ordered by their code, and bots and accounts without a country
    // do not count.
    auto s = prepare(
        "SELECT country, CAST(AVG(elo) AS INTEGER) r FROM accounts WHERE is_bot=0 AND "
        "country<>'' GROUP BY country ORDER BY r DESC, country LIMIT ?");
    s.bind(std::int32_t{limit});
    std::vector<std::pair<std::string, std::int32_t>> out;
    while (s.step()) out.emplace_back(s.text(0), static_cast<std::int32_t>(s.integer(1)));
    return out;
  }

  std::optional<std::string> meta(std::string_view key) override {
    auto s = prepare("SELECT value FROM meta WHERE key=?");
    s.bind(key);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }

  void putMeta(std::string_view key, std::string_view value) override {
    auto s = prepare("INSERT OR REPLACE INTO meta (key,value) VALUES (?,?)");
    s.bind(key).bind(value);
    s.step();
  }

  void lowerRatingsAbove(std::int32_t cap) override {
    // Halves the part above `cap` in integer arithmetic: with a cap of 1000, 1301 becomes 1000 +
    // 301/2 = 1150, and 1001 becomes 1000. A second run would lower 1150 to 1075, so the caller
    // must apply it once per reset.
    auto s = prepare("UPDATE accounts SET elo = ?1 + (elo - ?1) / 2 WHERE elo > ?1");
    s.bind(cap);
    s.step();
  }

 private:
  // Binds the fields after whatever is already bound, without the id. The INSERT and UPDATE
  // therefore bind their name parameters first, and the UPDATE binds its id last.
  void bindAll(Statement& s, const Profile& profile) {
    forEachColumn(profile, [&](const char*, const auto& field) {
      using T = std::decay_t<decltype(field)>;
      if constexpr (std::is_same_v<T, std::string>)
        s.bind(std::string_view(field));
      else
        s.bind(static_cast<std::int64_t>(field));
    });
  }

  // Binds the arguments from left to right, so they must stand in the order of the placeholders.
  // The SQL must select id, name, rating and deck, in this order.
  template <typename... Args>
  std::vector<PlayerRow> players(const std::string& sql, Args... args) {
    auto s = prepare(sql);
    (s.bind(args), ...);
    std::vector<PlayerRow> out;
    while (s.step())
      out.push_back(PlayerRow{static_cast<std::int32_t>(s.integer(0)), s.text(1),
                              static_cast<std::int32_t>(s.integer(2)), s.text(3)});
    return out;
  }

  // Merges two lists that are each sorted by growing distance from `at`; a tie goes to the higher
  // rating. With `at` 1000, up {1010, 1040}, down {990, 970} and limit 3 the result is 1010, 990,
  // 970.
  static std::vector<PlayerRow> mergeByDistance(std::vector<PlayerRow> up,
                                                std::vector<PlayerRow> down, std::int32_t at,
                                                int limit) {
    std::vector<PlayerRow> out;
    std::size_t u = 0, d = 0;
    auto distance = [at](const PlayerRow& r) {
      // The difference is taken in 64 bits, as two far apart 32-bit ratings could overflow.
      return std::abs(static_cast<std::int64_t>(r.elo) - at);
    };
    while (static_cast<int>(out.size()) < limit && (u < up.size() || d < down.size())) {
      // When `down` is used up, the loop condition guarantees a row left in `up`, so neither index
      // runs past its end.
      bool takeUp = d >= down.size() || (u < up.size() && distance(up[u]) <= distance(down[d]));
      out.push_back(takeUp ? std::move(up[u++]) : std::move(down[d++]));
    }
    return out;
  }

  std::optional<Tournament> oneTournament(const std::string& sql, std::optional<std::int32_t> id) {
    auto s = prepare(sql);
    // The query for the latest tournament has no placeholder, and binding one would throw.
    if (id) s.bind(*id);
    if (!s.step()) return std::nullopt;
    Tournament t;
    t.id = static_cast<std::int32_t>(s.integer(0));
    t.type = static_cast<int>(s.integer(1));
    t.start = s.integer(2);
    for (int i = 0; i < 7; ++i) t.prizes[i] = static_cast<int>(s.integer(3 + i));
    return t;
  }

  // The column numbers fit the SELECT lists of both entries() and entry(); a change to one has to
  // be made in all three places.
  static TournamentEntry readEntry(const Statement& s) {
    TournamentEntry e;
    e.tournament = static_cast<std::int32_t>(s.integer(0));
    e.account = static_cast<std::int32_t>(s.integer(1));
    e.name = s.text(2);
    e.rating = static_cast<std::int32_t>(s.integer(3));
    e.deck = s.text(4);
    e.gotReward = static_cast<int>(s.integer(5));
    e.joined = s.integer(6);
    return e;
  }

  // Borrowed: the Connection that owns this session closes it.
  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// One connection with its statements, used by one thread at a time.
struct Connection {
  explicit Connection(sqlite3* handle)
      : db(handle), session(std::make_unique<SqliteSession>(handle)) {}
  // The session goes first, so its statements are finalized while the handle is still open.
  ~Connection() {
    session.reset();
    sqlite3_close_v2(db);
  }
  // Runs `work` in a transaction opened by `begin`; commits when it returns true.
  bool transaction(const char* begin, const std::function<bool(SqliteSession&)>& work) {
    // The handles are opened with SQLITE_OPEN_NOMUTEX, so SQLite does not serialise their use and
    // this lock has to. It is held for the whole transaction, and `work` must not start another
    // one on the same connection.
    std::lock_guard lock(mutex);
    try {
      session->run(begin);
      if (!work(*session)) {
        session->run("ROLLBACK");
        return false;
      }
      session->run("COMMIT");
      return true;
    } catch (const SqliteError& e) {
      spdlog::error("storage: {}", e.what());
      // Goes straight to SQLite and ignores the result: if BEGIN itself failed there is no
      // transaction to roll back, and that must not raise a second error.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  sqlite3* db;
  std::unique_ptr<SqliteSession> session;
  std::mutex mutex;
};

// Writes go through one connection (SQLite has one writer at a time anyway); reads spread
// over several read-only connections, which WAL lets run beside the writer.
class SqliteStorage final : public Storage {
 public:
  explicit SqliteStorage(sqlite3* db) : writer_(db) {}

  void migrate() {
    auto& session = *writer_.session;
    session.exec("PRAGMA journal_mode=WAL");
    session.exec("PRAGMA synchronous=FULL");
    session.exec("PRAGMA busy_timeout=5000");
    int version = 0;
    {
      // A new database reports 0, so every migration is applied. The inner scope resets the
      // statement before the schema changes.
      auto s = session.prepare("PRAGMA user_version");
      if (s.step()) version = static_cast<int>(s.integer(0));
    }
    int count = static_cast<int>(std::size(kMigrations));
    if (version > count)
      throw SqliteError("database schema " + std::to_string(version) +
                        " is newer than this server (" + std::to_string(count) + ")");
    // Index n holds migration n+1: at version 1 with two migrations, the loop runs kMigrations[1]
    // and stores version 2. A database that is up to date skips the loop.
    for (int n = version; n < count; ++n) {
      session.exec("BEGIN IMMEDIATE");
      try {
        session.exec(kMigrations[n]);
        session.exec(("PRAGMA user_version=" + std::to_string(n + 1)).c_str());
        session.exec("COMMIT");
      } catch (...) {
        sqlite3_exec(writer_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
  }

  // Takes ownership of `db`. The list is read without a lock later, so readers may be added only
  // before the storage is handed out.
  void addReader(sqlite3* db) {
    readers_.push_back(std::make_unique<Connection>(db));
    readers_.back()->session->exec("PRAGMA busy_timeout=5000");
  }

  bool read(const std::function<void(StorageSession&)>& work) override {
    // Each thread keeps to one reader, so threads rarely wait for each other.
    static std::atomic<unsigned> next{0};
    // A thread draws its number once, at its first read. With 3 readers, the threads numbered 0 to
    // 4 use readers 0, 1, 2, 0, 1.
    thread_local unsigned slot = next++;
    // Without readers the writer's connection serves reads too, and its mutex keeps them apart
    // from a running batch.
    Connection& reader = readers_.empty() ? writer_ : *readers_[slot % readers_.size()];
    // Inside one transaction, all queries of `work` see the same snapshot, even while the writer
    // commits.
    return reader.transaction("BEGIN", [&](SqliteSession& s) {
      work(s);
      return true;
    });
  }

  // Group commit: concurrent writes are gathered into one transaction with one sync to disk.
  // Each write runs inside its own savepoint, so a write that refuses or fails leaves the
  // others intact; every caller returns only after the commit that holds its work.
  bool write(const std::function<bool(StorageSession&)>& work) override {
    // Lives on the caller's stack, as does the `work` it points to. That holds because write()
    // does not return before the item is marked done.
    PendingWrite item{&work};
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&item);
    while (!item.done) {
      // The first caller to find no leader commits for everyone; the others sleep until their item
      // is done. A `work` may thus run on another caller's thread, and it must not call write()
      // itself: it would wait for a leader that is waiting for it.
      if (leading_) {
        queueDone_.wait(lock);
        continue;
      }
      leading_ = true;
      // Writes that queued up during a commit form the next batch, so under load the batches grow
      // while each still costs one commit.
      while (!queue_.empty()) {
        std::vector<PendingWrite*> batch;
        batch.swap(queue_);
        // The queue is unlocked during the commit, so that other threads can add their writes
        // meanwhile.
        lock.unlock();
        commitBatch(batch);
        lock.lock();
        // Set under the lock, together with the notify, so that a waiter cannot check `done` and
        // fall asleep between the two.
        for (auto* w : batch) w->done = true;
        queueDone_.notify_all();
      }
      // Cleared under the same lock that saw the queue empty, so a write arriving next finds no
      // leader and takes over.
      leading_ = false;
    }
    return item.ok;
  }

 private:
  struct PendingWrite {
    const std::function<bool(StorageSession&)>* work;
    bool done = false;
    // Written by the leader without the queue lock. The caller reads it after seeing `done` under
    // the lock, which makes the value visible.
    bool ok = false;
  };

  void commitBatch(const std::vector<PendingWrite*>& batch) {
    std::lock_guard lock(writer_.mutex);
    auto& session = *writer_.session;
    try {
      // IMMEDIATE takes the write lock at the start; a plain BEGIN could fail later, when a read
      // has to turn into a write.
      session.run("BEGIN IMMEDIATE");
      for (auto* w : batch) {
        session.run("SAVEPOINT one_write");
        try {
          // A true result is provisional until the COMMIT below succeeds. Later writes of the
          // batch already see the changes of earlier ones.
          w->ok = (*w->work)(session);
        } catch (const std::exception& e) {
          spdlog::error("storage: {}", e.what());
          w->ok = false;
        }
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE follows in
        // both cases; otherwise savepoints would pile up within the batch.
        if (!w->ok) session.run("ROLLBACK TO one_write");
        session.run("RELEASE one_write");
      }
      session.run("COMMIT");
    } catch (const SqliteError& e) {
      spdlog::error("storage: {}", e.what());
      sqlite3_exec(writer_.db, "ROLLBACK", nullptr, nullptr, nullptr);
      // Nothing of the batch reached the database, so writes whose work had succeeded report
      // failure too.
      for (auto* w : batch) w->ok = false;
    }
  }

  Connection writer_;
  std::vector<std::unique_ptr<Connection>> readers_;
  // Guards `queue_`, `leading_` and the `done` flag of the queued items.
  std::mutex queueMutex_;
  std::condition_variable queueDone_;
  std::vector<PendingWrite*> queue_;
  bool leading_ = false;
};

}  // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::string& path, std::string* error,
                                           int readers) {
  // Without memory statistics SQLite's allocator takes no global lock on every allocation;
  // the setting must come before the library's first use.
  static std::once_flag configured;
  // Done once per process, since sqlite3_config is refused after the library is initialised.
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    *error = "cannot open database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // SQLite usually hands out a handle even when opening fails, and it must be closed after its
    // message was read; closing a null handle does nothing.
    sqlite3_close_v2(db);
    return nullptr;
  }
  // Registered before migrate(), because migration 2 calls name_key(). The readers do without it,
  // as their queries receive the key already computed.
  sqlite3_create_function_v2(db, "name_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             nameKeyFunction, nullptr, nullptr, nullptr);
  // The storage owns the handle from here on, so the error paths below close it by destroying the
  // storage.
  auto storage = std::make_unique<SqliteStorage>(db);
  try {
    storage->migrate();
    // Readers are opened after the migration, when the file, its WAL mode and the schema exist; a
    // read-only connection could create none of them. With `readers` at 0 the writer also serves
    // the reads.
    for (int i = 0; i < readers; ++i) {
      sqlite3* reader = nullptr;
      if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                          nullptr) != SQLITE_OK) {
        // Copied before the close, because the message belongs to the handle.
        std::string why = reader ? sqlite3_errmsg(reader) : "out of memory";
        sqlite3_close_v2(reader);
        throw SqliteError(why);
      }
      storage->addReader(reader);
    }
  } catch (const SqliteError& e) {
    *error = "cannot prepare database " + path + ": " + e.what();
    return nullptr;
  }
  return storage;
}

}  // namespace gameserver
