// Settings files, the catalogue reader, and the database across reopenings.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "services/game-server/catalogue.h"
#include "services/game-server/config.h"
#include "services/game-server/storage.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

namespace fs = std::filesystem;

// Checks what the server reads at start: settings files, the card catalogue and the SQLite
// database. Bad settings are written to a temporary file, whose name holds the process id so that
// parallel runs don't collide, and the loader must return nothing and name the mistake. The
// storage tests open, close and reopen one database file, with inner scopes or loop bodies ending
// each storage object before raw SQLite calls change the file behind its back. Each of them
// deletes its file before starting and again at the end.
fs::path tempFile(const std::string& name, const std::string& text) {
  fs::path path = fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  std::ofstream(path) << text;
  return path;
}

TEST(Config, ShippedFileLoadsWithItsSecret) {
  std::string error;
  auto config = loadConfig(std::string(QUORLIN_SOURCE_DIR) + "/config/quorlin-server.toml", &error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->secret.size(), 20u);
  EXPECT_EQ(config->publicBase, "http://127.0.0.1:8080");
  EXPECT_EQ(config->port, 8080);
}

TEST(Config, MistakesAreNamed) {
  struct Case {
    std::string text, mentions;
  };
  // Each text has one mistake, and the second string must occur in the error. An empty second
  // string is found in any error, so for the text that isn't TOML only the refusal counts.
  const std::vector<Case> cases = {
      {"[protocol]\nsecret = \"short\"\n", "secret"},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[server]\nprot = 1\n", "server.prot"},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[server]\nport = \"80\"\n", "server.port"},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[server]\npublic_base = \"http://h/\"\n",
       "public_base"},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[game]\ntournament_prizes = [1, 2]\n",
       "tournament_prizes"},
      {"not toml at all [", ""},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[ceilings]\ngold = 4294967297\n",
       "ceilings.gold is out of range"},  // would wrap to 1
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[ceilings]\ncounter = 0\n", "ceilings"},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[limits]\nenabled = 1\n",
       "limits.enabled must be true or false"},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[limits]\nguarded_burst = 0\n", "limits"},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[server]\ntrusted_proxies = \"::1\"\n",
       "server.trusted_proxies must be a list"},
      {"[protocol]\nsecret = \"Q7uH2yVx0WxV9wQo7RoE\"\n[server]\ntrusted_proxies = [\"nginx\"]\n",
       "\"nginx\" is no address"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The same file name serves every case. The stream truncates it on opening and is closed
    // before the path is returned, so the loader sees just this case's text.
    EXPECT_FALSE(loadConfig(tempFile("bad.toml", c.text).string(), &error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(Catalogue, ReadsCardsByIdAndRefusesGaps) {
  std::string error;
  auto catalogue = CardCatalogue::fromXml(catalogueXml(60), &error);
  ASSERT_TRUE(catalogue) << error;
  EXPECT_EQ(catalogue->size(), 60);
  EXPECT_TRUE(catalogue->isCard(59));
  // A card has two valid ids, n and 10000 + n. With 60 cards, 59 and 10059 are accepted, while 60
  // and 9999 fall between the two ranges.
  EXPECT_TRUE(catalogue->isCard(10059));
  EXPECT_FALSE(catalogue->isCard(60));
  EXPECT_FALSE(catalogue->isCard(9999));
  EXPECT_FALSE(catalogue->isCard(-1));
  EXPECT_EQ(catalogue->card(45).rarity, fixtureRarity(45));
  // An id from the upper range is looked up directly and reports level 1.
  EXPECT_EQ(catalogue->card(10046).level, 1);
  std::string gap = catalogueXml(3);
  // The pattern is six characters long, as is its replacement, so only the digit changes: card 1
  // becomes card 7 and the ids are no longer consecutive.
  gap.replace(gap.find("id=\"1\""), 6, "id=\"7\"");
  EXPECT_FALSE(CardCatalogue::fromXml(gap, &error));
  EXPECT_FALSE(CardCatalogue::fromXml("<CardList><Card id=\"0\"><a/>", &error));
  EXPECT_FALSE(CardCatalogue::load("/nonexistent/CardList.xml", &error));
}

TEST(Catalogue, ShippedCardListHas651Cards) {
  std::string error;
  auto catalogue =
      CardCatalogue::load(std::string(QUORLIN_SOURCE_DIR) + "/assets/CardList.xml", &error);
  ASSERT_TRUE(catalogue) << error;
  EXPECT_EQ(catalogue->size(), 651);
  // Every rarity from 0 to 2 must have at least one card to draw from.
  for (int rarity = 0; rarity < 3; ++rarity) EXPECT_FALSE(catalogue->pool(rarity).empty());
}

TEST(Storage, ReopenKeepsDataAndRefusesANewerSchema) {
  fs::path db =
      fs::temp_directory_path() / ("quorlin-storage-" + std::to_string(::getpid()) + ".sqlite");
  fs::remove(db);
  std::string error;
  std::int32_t id = 0;
  {
    // The storage lives only in this block, so the second opening has to read from the file and
    // not from memory.
    auto storage = openSqliteStorage(db.string(), &error);
    ASSERT_TRUE(storage) << error;
    Profile p;
    p.name = "Nora";
    p.device = "abcdefghij12345";
    // The callback's result decides the outcome: true commits and makes write() return true, false
    // undoes the insert and makes it return false. The id is carried out through the captured
    // reference.
    ASSERT_TRUE(storage->write([&](StorageSession& s) {
      id = s.insertProfile(p);
      return true;
    }));
    // A refused write leaves nothing behind.
    EXPECT_FALSE(storage->write([&](StorageSession& s) {
      p.name = "Other";
      s.insertProfile(p);
      return false;
    }));
  }
  {
    auto storage = openSqliteStorage(db.string(), &error);
    ASSERT_TRUE(storage) << error;
    std::optional<Profile> p;
    storage->read([&](StorageSession& s) { p = s.profile(id); });
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "Nora");
    std::optional<std::int32_t> other;
    storage->read([&](StorageSession& s) { other = s.accountByName("other"); });
    EXPECT_FALSE(other);
  }
  sqlite3* raw = nullptr;
  sqlite3_open(db.string().c_str(), &raw);
  // Raw SQLite sets the file's version number far above what the server knows, as a later release
  // would have left it.
  sqlite3_exec(raw, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_FALSE(openSqliteStorage(db.string(), &error));
  EXPECT_NE(error.find("newer"), std::string::npos);
  // SQLite may leave write-ahead files next to the database. Removing one that doesn't exist is no
  // error.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
}

// A database the first layout wrote (one migration for all tables) opens with every store's
// rows readable, takes new writes, and reopens; a store newer than this server is refused.
TEST(Storage, OpensTheFirstLayoutAndRefusesANewerStore) {
  fs::path db = fs::temp_directory_path() /
                ("quorlin-first-layout-" + std::to_string(::getpid()) + ".sqlite");
  fs::remove(db);
  std::ifstream in(std::string(QUORLIN_SOURCE_DIR) +
                   "/tests/services/game-server/fixtures/first_layout.sql");
  // Stream buffer iterators copy the file byte for byte, whitespace included, which formatted
  // reading would skip.
  std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(sql.empty());
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.string().c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  std::string error;
  // The first round opens the old layout, the second the file as the first round left it, so an
  // upgrade that worked only once would show here.
  for (int opening = 0; opening < 2; ++opening) {
    auto storage = openSqliteStorage(db.string(), &error);
    ASSERT_TRUE(storage) << error;
    // A failed ASSERT inside the callback returns from the callback only. The checks after this
    // call still run, and the test is marked as failed.
    ASSERT_TRUE(storage->read([&](StorageSession& s) {
      auto p = s.profile(1);
      ASSERT_TRUE(p);
      EXPECT_EQ(p->name, "Nora");
      EXPECT_EQ(p->elo, 1234);
      EXPECT_EQ(p->chests[2].type, 2);
      EXPECT_EQ(s.accountByMail("nora@example.com"), 1);
      EXPECT_EQ(s.worlds(1).size(), 1u);
      auto t = s.latestTournament();
      ASSERT_TRUE(t);
      EXPECT_EQ(t->type, 3);
      EXPECT_EQ(t->prizes[6], 25);
      ASSERT_EQ(s.entries(t->id).size(), 1u);
      EXPECT_EQ(s.entries(t->id)[0].rating, 1111);
      EXPECT_EQ(s.history(1, 10).size(), 1u);
      EXPECT_EQ(s.meta("season"), "4");
    }));
    ASSERT_TRUE(storage->write([&](StorageSession& s) {
      // A recovery code works once. The first round gets account 1 for it, and the second gets
      // nothing, which also shows that its use was stored.
      EXPECT_EQ(s.takeRecoveryCode("ABCDEFGHJK", 1767225600),
                opening == 0 ? std::optional(1) : std::nullopt);
      // The stores the first layout did not have are created for it.
      s.addAudit(AuditEntry{0, 1, 1, "economy", "", "", "", "", "", "refused"});
      s.addLedger(LedgerEntry{0, 1, 1, "admin", 5});
      // Each round adds one row, so the counts are 1 and then 2: rows from the first round must
      // survive the reopening.
      EXPECT_EQ(s.audit(1, 10).size(), opening + 1u);
      EXPECT_EQ(s.ledger(1, 10).size(), opening + 1u);
      Profile p;
      // The name differs by round, New0 and then New1, so the second insert doesn't repeat the
      // first.
      p.name = "New" + std::to_string(opening);
      // Account 1 comes from the fixture, so a new profile must get a higher number. Otherwise the
      // whole write is refused.
      return s.insertProfile(p) > 1;
    }));
  }
  sqlite3_open(db.string().c_str(), &raw);
  // Here the version of a single store is raised, not that of the whole file. One store that is
  // too new is enough to refuse the database.
  sqlite3_exec(raw, "UPDATE schema_versions SET version=99 WHERE store='tournaments'", nullptr,
               nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_FALSE(openSqliteStorage(db.string(), &error));
  EXPECT_NE(error.find("newer"), std::string::npos);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
}

}  // namespace
}  // namespace gameserver::testing
