#include "services/game-server/storage/sqlite_db.h"

namespace gameserver {

Statement::Statement(sqlite3_stmt* stmt) : stmt_(stmt) {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Statement::~Statement() { sqlite3_reset(stmt_); }

Statement& Statement::bind(std::int64_t v) { return check(sqlite3_bind_int64(stmt_, ++index_, v)); }

Statement& Statement::bind(std::string_view v) {
  return check(
      sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SqliteError(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

std::string Statement::text(int col) const {
  auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : "";
}

Statement& Statement::check(int rc) {
  if (rc != SQLITE_OK) throw SqliteError(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  return *this;
}

SqliteDb::~SqliteDb() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
}

void SqliteDb::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw SqliteError(text);
  }
}

Statement SqliteDb::prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
      throw SqliteError(sqlite3_errmsg(db_));
    it = cache_.emplace(sql, stmt).first;
  }
  return Statement(it->second);
}

}  // namespace gameserver
