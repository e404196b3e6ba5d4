// The SQLite pieces every store shares: one connection's prepared statements (prepared once,
// parameters bound), errors as exceptions, and the tables and migrations a store owns.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gameserver {

struct SqliteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(std::int64_t v);
  Statement& bind(std::int32_t v) { return bind(static_cast<std::int64_t>(v)); }
  Statement& bind(std::string_view v);
  // True while there is a row.
  bool step();
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::int32_t int32(int col) const { return static_cast<std::int32_t>(integer(col)); }
  std::string text(int col) const;

 private:
  Statement& check(int rc);
  sqlite3_stmt* stmt_;
  int index_ = 0;
};

// One connection's statements, used by one thread at a time.
class SqliteDb {
 public:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Runs SQL text that may hold several statements (migrations, pragmas).
  void exec(const std::string& sql);
  // Runs a statement that returns no rows, prepared once.
  void run(const std::string& sql) { prepare(sql).step(); }
  Statement prepare(const std::string& sql);
  std::int32_t lastInsertId() const {
    return static_cast<std::int32_t>(sqlite3_last_insert_rowid(db_));
  }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// The tables of one store: migration n (1-based) brings them from version n-1 to n. Never
// edit a shipped migration; add the next one.
struct StoreSchema {
  const char* store;  // its name in the schema_versions table
  std::span<const char* const> migrations;
};

}  // namespace gameserver
