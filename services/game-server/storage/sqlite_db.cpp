/*
 * Runs the stores' statements on SQLite. makeQuery() compiles a text into a query object that owns
 * the compiled form, and Statement rewinds that object before and after each use. Parameters are
 * numbered by the order of the bind() calls. A failed compile, bind or step throws StorageError
 * with SQLite's message.
 */
#include "services/game-server/storage/sqlite_db.h"

namespace gameserver {
namespace {

class SqliteQuery final : public PreparedQuery {
 public:
  explicit SqliteQuery(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~SqliteQuery() override { sqlite3_finalize(stmt_); }

  void reset() override {
    // sqlite3_reset keeps the bound values, so they are cleared separately; it also ends a read
    // left half way.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    index_ = 0;
  }
  void bind(std::int64_t v) override { check(sqlite3_bind_int64(stmt_, ++index_, v)); }
  void bind(std::string_view v) override {
    // SQLITE_TRANSIENT makes SQLite copy the text, since a temporary such as nameKey()'s result is
    // gone before step().
    check(
        sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  bool step() override {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StorageError(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  }
  std::int64_t integer(int col) const override { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) const override {
    // The text is fetched before its length, so the byte count is that of the UTF-8 form. NULL
    // becomes "".
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : "";
  }
  std::int64_t changes() const override { return sqlite3_changes64(sqlite3_db_handle(stmt_)); }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw StorageError(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  }
  sqlite3_stmt* stmt_;
  int index_ = 0;
};

}  // namespace

void SqliteDb::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied before being freed.
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw StorageError(text);
  }
}

std::unique_ptr<PreparedQuery> SqliteDb::makeQuery(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
      SQLITE_OK)
    throw StorageError(sqlite3_errmsg(db_));
  return std::make_unique<SqliteQuery>(stmt);
}

}  // namespace gameserver
