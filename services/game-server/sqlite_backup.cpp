#include "services/game-server/sqlite_backup.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace gameserver {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

Db open(const std::string& path, int flags, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    *error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    return nullptr;
  }
  // Writers of the serving processes hold the database only for a commit.
  sqlite3_busy_timeout(db, 5000);
  return Db(db);
}

// Copies all of `from` into `to` in one step: one read transaction, so one snapshot.
bool copy(sqlite3* from, sqlite3* to, std::string* error) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) return *error = sqlite3_errmsg(to), false;
  int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) return *error = sqlite3_errstr(rc), false;
  return true;
}

// The first column of the first row of `sql`; nullopt with `error` set when it fails.
std::optional<std::string> firstValue(sqlite3* db, const char* sql, std::string* error) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return std::nullopt;
  }
  std::optional<std::string> value;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    value = text ? text : "";
  } else if (rc == SQLITE_DONE) {
    value = "";
  } else {
    *error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  return value;
}

// "" when `db` is a whole database holding this server's tables, else what is wrong.
std::string problemOf(sqlite3* db) {
  std::string error;
  // quick_check needs none of the server's own SQL functions, which its indexes may use.
  auto verdict = firstValue(db, "PRAGMA quick_check", &error);
  if (!verdict) return "unreadable (" + error + ")";
  if (*verdict != "ok") return "damaged (" + *verdict + ")";
  auto stores = firstValue(db, "SELECT count(*) FROM schema_versions", &error);
  if (!stores) return "not a quorlin-server database (" + error + ")";
  if (*stores == "0") return "not a quorlin-server database (no table versions)";
  return "";
}

}  // namespace

std::string backupDatabase(const std::string& database, const std::string& target, bool& ok) {
  ok = false;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(database, ec)) return "no database at " + database;
  if (fs::exists(target, ec)) return target + " exists already: name a new file";
  std::string partial = target + ".partial";
  fs::remove(partial, ec);
  std::string error;
  {
    Db from = open(database, SQLITE_OPEN_READONLY, &error);
    Db to = from ? open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error) : nullptr;
    if (!to || !copy(from.get(), to.get(), &error)) {
      fs::remove(partial, ec);
      return "backup failed: " + error;
    }
    // The copy is a file on its own, with no write-ahead log beside it.
    sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (auto problem = problemOf(to.get()); !problem.empty()) {
      fs::remove(partial, ec);
      return "backup failed: the copy is " + problem;
    }
  }
  fs::rename(partial, target, ec);
  if (ec) return "backup failed: cannot rename " + partial + ": " + ec.message();
  ok = true;
  return "backup of " + database + " written to " + target + " (" +
         std::to_string(fs::file_size(target, ec)) + " bytes)";
}

std::string restoreDatabase(const std::string& source, const std::string& database, bool& ok) {
  ok = false;
  std::string error;
  Db from = open(source, SQLITE_OPEN_READONLY, &error);
  if (!from) return "restore refused: " + error;
  if (auto problem = problemOf(from.get()); !problem.empty())
    return "restore refused: " + source + " is " + problem;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(database).parent_path(), ec);
  Db to = open(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error);
  // Through the backup interface the live file, its write-ahead log included, is replaced in
  // one transaction: a failure leaves the database as it was.
  if (!to || !copy(from.get(), to.get(), &error)) return "restore failed: " + error;
  sqlite3_exec(to.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  ok = true;
  return "restored " + database + " from " + source;
}

}  // namespace gameserver
