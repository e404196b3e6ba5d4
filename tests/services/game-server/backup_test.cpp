// Online backups of the SQLite database and their restore: a backup taken while the server
// serves holds the state of its moment, and a restore takes only a whole database of ours.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>

#include "services/game-server/sqlite_backup.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder of its own for taking backups of a live server's database and
// restoring them. A test copies the live database to a file in dir, restores it into dir/restored
// and then opens a second TestServer there to read the profiles back. The restore has to come
// before restoredServer(), which opens whatever database lies in that folder. The destructor
// removes the folder with everything in it.
class Backup : public ::testing::Test {
 protected:
  Backup() {
    // The counter separates tests within one process and the process id separates processes
    // running at once. A folder left by an earlier run with the same id is removed before use.
    static int counter = 0;
    dir = fs::temp_directory_path() /
          ("quorlin-backup-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir / "restored");
  }
  ~Backup() override { fs::remove_all(dir); }

  std::string database(const TestServer& t) {
    return resolvePath(t.config().dataDir, t.config().database);
  }
  // A server on the database restored into dir/restored.
  std::unique_ptr<TestServer> restoredServer() {
    return std::make_unique<TestServer>(
        [this](ServerConfig& c) { c.dataDir = (dir / "restored").string(); });
  }
  // Has to be the path a server with its data folder at dir/restored opens by default, because
  // restoredServer() changes only dataDir.
  std::string restoredDatabase() { return (dir / "restored" / "quorlin.sqlite").string(); }

  fs::path dir;
};

TEST_F(Backup, OneTakenWhileServingRestoresTheStateOfItsMoment) {
  TestServer live;
  std::int32_t id = live.registerPlayer("Alice");
  Profile p = live.profile(id);
  p.gold = 777;
  live.putProfile(p);
  bool ok = false;
  std::string said = backupDatabase(database(live), (dir / "b.sqlite").string(), ok);
  ASSERT_TRUE(ok) << said;
  p.gold = 1000;  // after the backup: not in it
  live.putProfile(p);
  // No partial file may remain beside a finished backup.
  EXPECT_FALSE(fs::exists(dir / "b.sqlite.partial"));

  said = restoreDatabase((dir / "b.sqlite").string(), restoredDatabase(), ok);
  ASSERT_TRUE(ok) << said;
  auto restored = restoredServer();
  EXPECT_EQ(restored->profile(id).name, "Alice");
  EXPECT_EQ(restored->profile(id).gold, 777);
  // The restore went to another folder, so the live server keeps the later 1000.
  EXPECT_EQ(live.profile(id).gold, 1000);
}

TEST_F(Backup, RefusesToWriteOverAFile) {
  TestServer live;
  std::ofstream(dir / "taken") << "keep me";
  // Starts as true, so the check fails if backupDatabase does not report the refusal.
  bool ok = true;
  backupDatabase(database(live), (dir / "taken").string(), ok);
  EXPECT_FALSE(ok);
  std::ifstream in(dir / "taken");
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "keep me");
}

TEST_F(Backup, ARestoreRefusesWhatIsNoDatabaseOfOursAndKeepsTheOldOne) {
  std::int32_t id = 0;
  {
    TestServer live;
    id = live.registerPlayer("Alice");
    bool ok = false;
    backupDatabase(database(live), (dir / "b.sqlite").string(), ok);
    ASSERT_TRUE(ok);
  }
  bool ok = false;
  // The comma operator runs the restore, drops its text and leaves ok as the value to assert. This
  // restored database is the old one that the refusals below must leave in place.
  ASSERT_TRUE((restoreDatabase((dir / "b.sqlite").string(), restoredDatabase(), ok), ok));

  std::ofstream(dir / "junk") << "not a database at all, though long enough to look like a page";
  sqlite3* other = nullptr;
  sqlite3_open((dir / "other.sqlite").c_str(), &other);
  // A valid SQLite file with a foreign table, so the restore has to check more than the file
  // format that already rules out the junk file.
  sqlite3_exec(other, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')", nullptr,
               nullptr, nullptr);
  sqlite3_close(other);
  for (const char* name : {"junk", "other.sqlite"}) {
    std::string said = restoreDatabase((dir / name).string(), restoredDatabase(), ok);
    EXPECT_FALSE(ok) << name;
    EXPECT_NE(said.find("restore refused"), std::string::npos) << said;
  }
  // Alice can be read only if neither refused restore replaced or damaged the database.
  EXPECT_EQ(restoredServer()->profile(id).name, "Alice");
}

}  // namespace
}  // namespace gameserver::testing
