// Accounts (the profile record's stored fields, one column each) and campaign worlds.
#include <type_traits>

#include "services/game-server/player_name.h"
#include "services/game-server/storage/sql_stores.h"

namespace gameserver {
namespace {

// An entry's place in the array is its version, so new ones go at the end. Every accounts column
// is NOT NULL without a default. Apart from id and name_key, each column therefore needs its line
// in forEachColumn(), or inserts fail.
const Migration kMigrations[] = {
    // 1: accounts and their campaign worlds.
    {R"sql(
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
)sql"},
    // 2: names are unique under case folding and NFC normalisation (they were unique under
    // ASCII lower case). A stored name whose new key another account already holds keeps
    // its old key: both stay readable, and the new form is taken. A PostgreSQL database began
    // with the new keys: nothing to do.
    {"UPDATE OR IGNORE accounts SET name_key = name_key(name);", ""},
};

// Calls f(column name, field) for every stored field of a profile except the id.
template <typename P, typename F>
void forEachColumn(P& p, F&& f) {
  // The comma operator runs the calls from left to right, so the columns come in one fixed order.
  // The SELECT, INSERT and UPDATE texts and the binding and reading of values all rely on this
  // walk, so a field added here is added to all of them, but its column needs a migration.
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
  // The four chests lie flat in the row, three columns each: i = 2 gives c2_status, c2_type and
  // c2_end.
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

// The id comes first, so it is result column 0 and the walked fields start at 1. The empty Profile
// only gives the walk something to visit; its values are not used.
std::string profileColumns() {
  std::string names = "id";
  Profile p;
  forEachColumn(p, [&](const char* name, auto&) { names.append(",").append(name); });
  return names;
}

// Binding continues from the statement's next free parameter, so a caller must first bind whatever
// stands before the profile's columns in its SQL, and afterwards whatever follows them.
void bindAll(Statement& s, const Profile& profile) {
  forEachColumn(profile, [&](const char*, const auto& field) {
    using T = std::decay_t<decltype(field)>;
    // Whatever is not a string travels as a 64-bit integer; profile() casts it back to the field's
    // own type.
    if constexpr (std::is_same_v<T, std::string>)
      s.bind(std::string_view(field));
    else
      s.bind(static_cast<std::int64_t>(field));
  });
}

}  // namespace

// The extern declaration in sql_stores.h gives this const external linkage. The name is the one
// schema_versions keeps the version under, so it must not change once databases exist.
const StoreSchema kProfileSchema{"profiles", kMigrations};

std::optional<Profile> SqlProfiles::profile(std::int32_t id) {
  // Both texts are built once, on the first call, and stay the same afterwards, so each is
  // prepared only once per connection.
  static const std::string sql = "SELECT " + profileColumns() + " FROM accounts WHERE id=?";
  static const std::string locking = sql + " FOR UPDATE";
  auto s = db_.prepare(lockProfiles_ ? locking : sql);
  s.bind(id);
  if (!s.step()) return std::nullopt;
  Profile p;
  p.id = s.int32(0);
  int col = 1;
  // The walk that wrote the column list also reads it back, so col meets each field at its own
  // position.
  forEachColumn(p, [&](const char*, auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, std::string>)
      field = s.text(col++);
    else
      field = static_cast<T>(s.integer(col++));
  });
  return p;
}

// Names are compared by key, so any spelling with the same key finds the account, and the UNIQUE
// column allows at most one. An account that kept its old key in migration 2 is found only by a
// name that yields that key.
std::optional<std::int32_t> SqlProfiles::accountByName(std::string_view name) {
  auto s = db_.prepare("SELECT id FROM accounts WHERE name_key=?");
  s.bind(nameKey(name));
  if (!s.step()) return std::nullopt;
  return s.int32(0);
}

std::optional<std::int32_t> SqlProfiles::accountByMail(std::string_view mail) {
  if (lockProfiles_) {
    // Two writers giving one address to two accounts at once: a row that does not hold the
    // address yet cannot be locked, so the address itself is, until the transaction ends.
    // The second writer then reads after the first has committed, and finds its account.
    auto lock =
        db_.prepare("SELECT pg_advisory_xact_lock(hashtext(current_schema() || ' mail ' || ?))");
    // The schema is part of the hashed text, so equal addresses in two schemas normally take
    // different locks. Two addresses with the same hash merely wait for each other.
    lock.bind(mail);
    lock.step();
  }
  // Accounts without an address store '', which must not match one another. The same condition
  // lets the engine use the partial index accounts_mail. That index is not unique, so the lowest
  // id wins if several accounts share an address.
  auto s = db_.prepare("SELECT id FROM accounts WHERE mail=? AND mail<>'' ORDER BY id LIMIT 1");
  s.bind(mail);
  if (!s.step()) return std::nullopt;
  return s.int32(0);
}

// The database assigns the id and profile.id is ignored. If another account holds the name's key,
// the UNIQUE constraint makes step() throw.
std::int32_t SqlProfiles::insertProfile(const Profile& profile) {
  static const std::string sql = [] {
    std::string names = "name_key", marks = "?";
    Profile p;
    // Names and marks grow together, one "?" per column, with name_key in front because it is
    // derived from the name and is not a profile field.
    forEachColumn(p, [&](const char* name, auto&) {
      names.append(",").append(name);
      marks.append(",?");
    });
    return "INSERT INTO accounts (" + names + ") VALUES (" + marks + ") RETURNING id";
  }();
  auto s = db_.prepare(sql);
  s.bind(nameKey(profile.name));
  bindAll(s, profile);
  // This step runs the insert and stops on the row that RETURNING yields, which holds the new id.
  s.step();
  return s.int32(0);
}

// Writes every column, changed or not, so a profile read before another writer's commit would undo
// that writer's changes. An id that matches no row changes nothing.
void SqlProfiles::updateProfile(const Profile& profile) {
  static const std::string sql = [] {
    // An unchanged name keeps its key: a name stored before the current rules may hold an
    // older key (see migration 2).
    std::string sets = "name_key=CASE WHEN name=? THEN name_key ELSE ? END";
    Profile p;
    forEachColumn(p, [&](const char* name, auto&) { sets.append(",").append(name).append("=?"); });
    return "UPDATE accounts SET " + sets + " WHERE id=?";
  }();
  auto s = db_.prepare(sql);
  // The first value is for the CASE comparison, the second is the key used if the name differs;
  // the columns and then the id follow.
  s.bind(std::string_view(profile.name)).bind(nameKey(profile.name));
  bindAll(s, profile);
  s.bind(profile.id);
  s.step();
  // Only a session given a list by noteWritesIn() records the change; elsewhere the pointer is
  // null.
  if (written_) written_->ids.push_back(profile.id);
}

std::int32_t SqlProfiles::countProfiles(bool bots) {
  auto s = db_.prepare("SELECT COUNT(*) FROM accounts WHERE is_bot=?");
  s.bind(std::int64_t{bots ? 1 : 0});
  // COUNT yields one row even for an empty table, so the result of step() needs no check.
  s.step();
  return s.int32(0);
}

// Each side fetches up to limit rows, since all the nearest may lie on one side. Equal ratings
// belong to the upward walk only, so no account comes twice. With elo 1200, limit 2 and ratings
// 1190, 1200 and 1300, the walks give 1200, 1300 and 1190, and the nearest two are 1200 and 1190.
// Accounts with an empty deck0 are left out.
std::vector<PlayerRow> SqlProfiles::enemiesNear(std::int32_t exclude, std::int32_t elo, int limit) {
  auto up = playerRows(db_,
                       "SELECT id,name,elo,deck0 FROM accounts WHERE elo>=? AND id<>? AND "
                       "deck0<>'' ORDER BY elo LIMIT ?",
                       elo, exclude, limit);
  auto down = playerRows(db_,
                         "SELECT id,name,elo,deck0 FROM accounts WHERE elo<? AND id<>? AND "
                         "deck0<>'' ORDER BY elo DESC LIMIT ?",
                         elo, exclude, limit);
  return mergeByDistance(std::move(up), std::move(down), elo, limit);
}

// Halves the part above the cap, rounding down: with cap 2000, 2301 becomes 2000 + 301 / 2 = 2150,
// and 2001 becomes 2000. A second run halves the rest again, so it must run once per reset.
void SqlProfiles::lowerRatingsAbove(std::int32_t cap) {
  auto s = db_.prepare("UPDATE accounts SET elo = ?1 + (elo - ?1) / 2 WHERE elo > ?1");
  s.bind(cap);
  s.step();
  // The statement does not tell which rows it changed, so all accounts are marked.
  if (written_) written_->all = true;
}

std::vector<WorldProgress> SqlProfiles::worlds(std::int32_t account) {
  auto s = db_.prepare(
      "SELECT world,unlocked,s1,s2,s3,s4,s5 FROM worlds WHERE account=? ORDER BY world");
  s.bind(account);
  std::vector<WorldProgress> out;
  while (s.step()) {
    WorldProgress w;
    w.world = s.int32(0);
    w.unlocked = static_cast<int>(s.integer(1));
    // The stages s1 to s5 are result columns 2 to 6.
    for (int i = 0; i < 5; ++i) w.stages[i] = static_cast<int>(s.integer(2 + i));
    out.push_back(w);
  }
  return out;
}

// The pair of account and world is the key. An existing row is overwritten, not merged, so a lower
// stage value replaces a higher one.
void SqlProfiles::putWorld(std::int32_t account, const WorldProgress& w) {
  auto s = db_.prepare(
      "INSERT INTO worlds (account,world,unlocked,s1,s2,s3,s4,s5) VALUES (?,?,?,?,?,?,?,?) "
      "ON CONFLICT(account,world) DO UPDATE SET unlocked=excluded.unlocked, s1=excluded.s1, "
      "s2=excluded.s2, s3=excluded.s3, s4=excluded.s4, s5=excluded.s5");
  s.bind(account).bind(w.world).bind(std::int32_t{w.unlocked});
  for (int stage : w.stages) s.bind(std::int32_t{stage});
  s.step();
}

}  // namespace gameserver
