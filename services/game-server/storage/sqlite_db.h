// SQLite's connection for the SQL stores (sql_db.h): statements prepared once and kept.
#pragma once

#include <sqlite3.h>

#include "services/game-server/storage/sql_db.h"

namespace gameserver {

class SqliteDb final : public SqlDb {
 public:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  Engine engine() const override { return Engine::sqlite; }
  void exec(const std::string& sql) override;

 protected:
  std::unique_ptr<PreparedQuery> makeQuery(const std::string& sql) override;

 private:
  sqlite3* db_;
};

}  // namespace gameserver
