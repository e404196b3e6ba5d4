// The pieces every SQL store shares, whatever the engine: a connection's prepared statements
// (prepared once per connection, parameters bound in order, errors as exceptions), and the
// tables and migrations a store owns. The stores (sql_stores.h) are written once against
// this; SQLite (sqlite_db.h) and PostgreSQL (postgres_db.h) each supply a connection.
//
// SQL is written in the common dialect with "?" (or "?N") parameters; a connection turns it
// into its engine's form. Where the engines differ, a store asks db.engine().
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gameserver {

// A storage failure: a statement the engine refused, or a connection that broke. `retry`
// when the engine asks for the transaction to run again (a conflict with a concurrent one).
struct StorageError : std::runtime_error {
  explicit StorageError(const std::string& what, bool retry = false, bool broken = false)
      : std::runtime_error(what), retry(retry), broken(broken) {}
  bool retry;   // a serialization failure or deadlock: nothing was changed, try again
  bool broken;  // the connection is gone: open another before the next use
};

enum class Engine { sqlite, postgres };

// One SQL text prepared on one connection, reused by every Statement of that text. Used by
// one thread at a time, one Statement at a time.
class PreparedQuery {
 public:
  virtual ~PreparedQuery() = default;
  virtual void reset() = 0;  // forgets the bound values and the result
  virtual void bind(std::int64_t v) = 0;
  virtual void bind(std::string_view v) = 0;
  // Runs on the first call; true while there is a row.
  virtual bool step() = 0;
  virtual std::int64_t integer(int col) const = 0;
  virtual std::string text(int col) const = 0;
  virtual std::int64_t changes() const = 0;  // rows the statement changed
};

class Statement {
 public:
  explicit Statement(PreparedQuery& query) : query_(query) { query_.reset(); }
  ~Statement() { query_.reset(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(std::int64_t v) { return query_.bind(v), *this; }
  Statement& bind(std::int32_t v) { return bind(static_cast<std::int64_t>(v)); }
  Statement& bind(std::string_view v) { return query_.bind(v), *this; }
  // True while there is a row.
  bool step() { return query_.step(); }
  std::int64_t integer(int col) const { return query_.integer(col); }
  std::int32_t int32(int col) const { return static_cast<std::int32_t>(integer(col)); }
  std::string text(int col) const { return query_.text(col); }
  // Rows changed, after the statement ran.
  std::int64_t changes() const { return query_.changes(); }

 private:
  PreparedQuery& query_;
};

// One connection's statements, used by one thread at a time.
class SqlDb {
 public:
  virtual ~SqlDb() = default;
  virtual Engine engine() const = 0;
  // Runs SQL text that may hold several statements (migrations, settings), no parameters.
  virtual void exec(const std::string& sql) = 0;
  // Runs a statement that returns no rows, prepared once.
  void run(const std::string& sql) { prepare(sql).step(); }
  Statement prepare(const std::string& sql);

 protected:
  virtual std::unique_ptr<PreparedQuery> makeQuery(const std::string& sql) = 0;

 private:
  std::unordered_map<std::string, std::unique_ptr<PreparedQuery>> cache_;
};

// One numbered migration of a store, as SQLite runs it and as PostgreSQL does: `postgres`
// when that engine needs other text, else the SQLite text with its column types widened
// (postgresTypes()).
struct Migration {
  const char* sql;
  const char* postgres = nullptr;
};

// The tables of one store: migration n (1-based) brings them from version n-1 to n. Never
// edit a shipped migration; add the next one.
struct StoreSchema {
  const char* store;  // its name in the schema_versions table
  std::span<const Migration> migrations;
};

// Table definitions in SQLite's words as PostgreSQL reads them: INTEGER columns are 64 bits
// wide there as in SQLite, and an AUTOINCREMENT key is an identity column.
std::string postgresTypes(std::string_view sql);
// "?" and "?N" parameters as PostgreSQL's "$N" (text in quotes is left alone).
std::string postgresParameters(std::string_view sql);

}  // namespace gameserver
