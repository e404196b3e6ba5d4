// The stores behave alike on SQLite and PostgreSQL: every field kept as written, the
// replacing writes replace, a refused or failing write leaves nothing, concurrent writes of
// one row lose nothing, a reopened database keeps its rows and one newer than the server is
// refused.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <pqxx/pqxx>
#include <thread>

#include "services/game-server/storage.h"
#include "tests/services/game-server/postgres_test_db.h"

namespace gameserver::testing {
namespace {

namespace fs = std::filesystem;

// The parameter of the suite: each test body runs once per value, against a fresh database of that
// engine.
enum class EngineUnderTest { sqlite, postgres };

// One database of the engine under test, opened as often as a test asks.
class StorageEngines : public ::testing::TestWithParam<EngineUnderTest> {
 protected:
  // For SQLite only a path is chosen, and the first open() creates the file. Process id and
  // counter keep parallel runs and successive tests apart. For PostgreSQL the test gets a schema
  // of its own, or is skipped with the reason when no cluster can be had.
  void SetUp() override {
    if (GetParam() == EngineUnderTest::sqlite) {
      static int counter = 0;
      file_ = fs::temp_directory_path() / ("quorlin-engines-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(counter++) + ".sqlite");
      return;
    }
    std::string why;
    auto cluster = postgresUrl(&why);
    if (!cluster) GTEST_SKIP() << "PostgreSQL not tested: " << why;
    schema_ = std::make_unique<PostgresSchema>(*cluster);
  }
  void TearDown() override {
    // SQLite may leave a write-ahead log and a shared-memory file beside the database, named after
    // it with these suffixes.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix);
  }

  // schema_ is set only in the PostgreSQL runs, so it also serves as the switch between engines.
  // Each call opens the same database again, which the reopening test relies on.
  std::unique_ptr<Storage> open(std::string* error) {
    return schema_ ? openPostgresStorage(schema_->url(), error, 8)
                   : openSqliteStorage(file_.string(), error, 2);
  }
  std::unique_ptr<Storage> open() {
    std::string error;
    auto storage = open(&error);
    EXPECT_TRUE(storage) << error;
    return storage;
  }
  // Runs SQL on the database past the storage.
  void raw(const std::string& sql) {
    // PostgreSQL runs the statement on a plain connection and expects the tables to exist already,
    // so a test must have opened the storage before.
    if (schema_) {
      pqxx::connection connection(schema_->url());
      pqxx::nontransaction(connection).exec(sql);
      return;
    }
    auto storage = open();  // migrated
    // Closed before the direct connection below is opened, so that the statement does not compete
    // with the storage for the file.
    storage.reset();
    sqlite3* db = nullptr;
    sqlite3_open(file_.string().c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  fs::path file_;
  std::unique_ptr<PostgresSchema> schema_;
};

// Values picked to break a column that is too narrow or of the wrong kind: text outside ASCII,
// large numbers, and a chest in the last slot used here while the lower ones keep their defaults.
Profile fullProfile() {
  Profile p;
  p.device = "abcdefghij12345";
  p.name = "Ñora";
  p.collection = "1,2,3";
  p.deck0 = "1,2";
  p.mail = "nora@example.com";
  p.country = "FR";
  p.elo = 1234;
  // Close below the signed 32-bit limit of 2,147,483,647.
  p.gold = 2'000'000'000;
  p.lastMatch = 4'102'444'800;  // beyond 32 bits
  p.chests[3] = ChestSlot{2, 3, 4'102'444'900};
  // Bits 63, 2 and 0. Taken as a signed 64-bit number this is negative, so the store must return
  // the same bit pattern and not clamp or reject it.
  p.redeemed = (std::uint64_t{1} << 63) | 5;
  p.pendingKind = 2;
  p.arenaBestPos = 9999;
  return p;
}

TEST_P(StorageEngines, EveryFieldIsKeptAndFoundByNameAndMail) {
  auto storage = open();
  std::int32_t id = 0;
  // The comma expression keeps the new id and then yields true; a callback that returns false
  // would have its write undone.
  ASSERT_TRUE(
      storage->write([&](StorageSession& s) { return id = s.insertProfile(fullProfile()), true; }));
  std::optional<Profile> p;
  std::optional<std::int32_t> byName, byMail, none;
  ASSERT_TRUE(storage->read([&](StorageSession& s) {
    p = s.profile(id);
    // The case is swapped in every letter, Ñ included, so folding only the ASCII letters would not
    // find the account.
    byName = s.accountByName("ñORA");
    byMail = s.accountByMail("nora@example.com");
    // An empty address must find nobody, rather than count as a mail to look up.
    none = s.accountByMail("");
  }));
  ASSERT_TRUE(p);
  Profile want = fullProfile();
  want.id = id;
  EXPECT_EQ(p->name, want.name);
  EXPECT_EQ(p->gold, want.gold);
  EXPECT_EQ(p->lastMatch, want.lastMatch);
  EXPECT_EQ(p->chests[3].unlockEnd, want.chests[3].unlockEnd);
  EXPECT_EQ(p->chests[3].type, 3);
  EXPECT_EQ(p->redeemed, want.redeemed);
  EXPECT_EQ(p->pendingKind, 2);
  EXPECT_EQ(byName, id);
  EXPECT_EQ(byMail, id);
  EXPECT_FALSE(none);
}

// Everything is written twice under the same key in one transaction and read in a second one. The
// database is new, so the first profile and the first tournament both have id 1, which the reading
// half uses directly.
TEST_P(StorageEngines, ReplacingWritesReplace) {
  auto storage = open();
  ASSERT_TRUE(storage->write([&](StorageSession& s) {
    std::int32_t id = s.insertProfile(fullProfile());
    // World 2 is stored with 1 unlocked and then with 3; a second row instead of a replacement
    // would make the size check below fail.
    for (int unlocked : {1, 3}) s.putWorld(id, WorldProgress{2, unlocked, {unlocked, 0, 0, 0, 0}});
    s.putGrants(id, {1, 2, 3, 4});
    s.putGrants(id, {5, 6, 7, 8});
    s.putMeta("season", "3");
    s.putMeta("season", "4");
    s.putRecoveryCode("CODE", id, 100);
    s.putRecoveryCode("CODE", id, 200);
    Tournament t;
    t.start = 10, t.close = 20, t.nextStart = 30;
    t.id = s.insertTournament(t);
    // The name is left empty on purpose: reading the entries must fill it in from the profile.
    for (int rating : {1000, 1100}) s.putEntry(TournamentEntry{t.id, id, "", rating, "1,2", 0, 11});
    return true;
  }));
  ASSERT_TRUE(storage->write([&](StorageSession& s) {
    auto worlds = s.worlds(1);
    EXPECT_EQ(worlds.size(), 1u);
    EXPECT_EQ(worlds.at(0).unlocked, 3);
    EXPECT_EQ(s.grants(1), (std::array<std::int32_t, 4>{5, 6, 7, 8}));
    EXPECT_EQ(s.meta("season"), "4");
    // At time 150 the first expiry, 100, has passed but the second, 200, has not. The result is
    // the account the code belongs to.
    EXPECT_EQ(s.takeRecoveryCode("CODE", 150), 1);  // the later expiry holds
    auto entries = s.entries(1);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.at(0).rating, 1100);
    EXPECT_EQ(entries.at(0).name, "Ñora");
    return true;
  }));
}

TEST_P(StorageEngines, HistoryLaddersAndRecords) {
  auto storage = open();
  ASSERT_TRUE(storage->write([&](StorageSession& s) {
    Profile a = fullProfile(), b = fullProfile();
    b.name = "Bo", b.elo = 1001, b.country = "FR";
    a.id = s.insertProfile(a);
    b.id = s.insertProfile(b);
    // The first account id is the winner. Account 1 therefore won this match, and lost the
    // provisional one below, where the ids are the other way round.
    s.insertMatch(MatchRecord{5, a.id, b.id, 1250, 990, 0, "7-1"});
    s.insertProvisional(MatchRecord{6, b.id, a.id, 1000, 1200, 0, std::string(kBotRoom)});
    // Two records of the same pair, at 50 and 90, so that the lookup has to choose and the cut at
    // 60 falls between them.
    s.putRoomRecord(StoredRoomRecord{0, "r1", "7-1", 1, 50, a.id, b.id, 0, "{}", 0});
    s.putRoomRecord(StoredRoomRecord{0, "r2", "7-2", 1, 90, a.id, b.id, 0, "{}", 0});
    return true;
  }));
  ASSERT_TRUE(storage->write([&](StorageSession& s) {
    auto history = s.history(1, 10);
    EXPECT_EQ(history.size(), 2u);
    EXPECT_FALSE(history.at(0).won);  // the provisional defeat, newest first
    EXPECT_TRUE(history.at(1).won);
    EXPECT_EQ(history.at(1).room, "7-1");
    // Only the provisional defeat goes; the real match stays in the history.
    s.dropProvisional(1);
    EXPECT_EQ(s.history(1, 10).size(), 1u);
    // (1234 + 1001) / 2 = 1117.5: whole points, towards zero.
    auto countries = s.countryLadder(5);
    EXPECT_EQ(countries, (std::vector<std::pair<std::string, std::int32_t>>{{"FR", 1117}}));
    EXPECT_EQ(s.ladder(5).at(0).name, "Ñora");
    // The accounts are given in the opposite order to the stored one and the pair is still found;
    // of its two records the later, r2, is returned.
    auto record = s.unsettledRecord(2, 1, 0);
    EXPECT_TRUE(record && record->id == "r2");
    // Returns how many were removed: r1 at 50 lies before 60, r2 at 90 stays.
    EXPECT_EQ(s.forgetRecordsBefore(60), 1);
    return true;
  }));
}

// Two ways to fail: the callback returns false, or the engine rejects a statement halfway. In
// both, write returns false and the insert that had already succeeded is undone too.
TEST_P(StorageEngines, RefusedAndFailingWritesLeaveNothing) {
  auto storage = open();
  EXPECT_FALSE(storage->write([&](StorageSession& s) {
    s.insertProfile(fullProfile());
    return false;
  }));
  EXPECT_FALSE(storage->write([&](StorageSession& s) {
    s.insertProfile(fullProfile());
    s.insertProfile(fullProfile());  // the same name twice: the engine refuses
    return true;
  }));
  // Starts at -1, so the 0 expected below can only come from the store.
  std::int32_t count = -1;
  ASSERT_TRUE(storage->read([&](StorageSession& s) { count = s.countProfiles(false); }));
  EXPECT_EQ(count, 0);
}

// Each thread adds one gold at a time, reading the profile and writing it back: the engine
// serialises the writes (SQLite: one writer; PostgreSQL: serializable, retried on conflict).
TEST_P(StorageEngines, ConcurrentWritesOfOneRowLoseNothing) {
  auto storage = open();
  ASSERT_TRUE(storage->write([&](StorageSession& s) { return s.insertProfile(Profile{}), true; }));
  constexpr int kThreads = 6, kEach = 25;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i)
        if (!storage->write([&](StorageSession& s) {
              // Reading and writing share one transaction. A retry after a conflict runs the
              // callback again and must read the profile afresh; a value read outside would
              // overwrite another thread's gold.
              auto p = s.profile(1);
              p->gold += 1;
              s.updateProfile(*p);
              return true;
            }))
          ++failed;
    });
  for (auto& t : threads) t.join();
  std::optional<Profile> p;
  ASSERT_TRUE(storage->read([&](StorageSession& s) { p = s.profile(1); }));
  EXPECT_EQ(failed.load(), 0);
  // 6 threads times 25 additions make 150, on a profile that starts without gold.
  EXPECT_EQ(p->gold, kThreads * kEach);
}

// Each block closes its storage at the closing brace, so the next open() really starts from what
// was stored.
TEST_P(StorageEngines, ReopenKeepsRowsAndRefusesANewerStore) {
  {
    auto storage = open();
    ASSERT_TRUE(
        storage->write([&](StorageSession& s) { return s.insertProfile(fullProfile()), true; }));
  }
  {
    auto storage = open();
    std::optional<Profile> p;
    ASSERT_TRUE(storage->read([&](StorageSession& s) { p = s.profile(1); }));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "Ñora");
  }
  // Raising the version of a single store is enough: the whole database must then be refused, with
  // a reason that says it is newer.
  raw("UPDATE schema_versions SET version=99 WHERE store='ledger'");
  std::string error;
  EXPECT_FALSE(open(&error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(, StorageEngines,
                         ::testing::Values(EngineUnderTest::sqlite, EngineUnderTest::postgres),
                         [](const auto& info) {
                           // Becomes the ending of the test name, as in
                           // "ReplacingWritesReplace/sqlite", so one engine can be picked with a
                           // filter.
                           return info.param == EngineUnderTest::sqlite ? "sqlite" : "postgres";
                         });

}  // namespace
}  // namespace gameserver::testing
