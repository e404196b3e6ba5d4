// PostgreSQL's connection for the SQL stores (sql_db.h), over libpqxx: each SQL text is
// prepared once on the connection as a named server-side statement. Every failure becomes a
// StorageError, marked `broken` when the connection is gone and `retry` when the server
// asks for the transaction to run again.
#pragma once

#include <pqxx/connection>
#include <pqxx/nontransaction>

#include "services/game-server/storage/sql_db.h"

namespace gameserver {

class PostgresDb final : public SqlDb {
 public:
  // Connects to `url` ("postgresql://..."); throws StorageError when it cannot.
  explicit PostgresDb(const std::string& url);
  PostgresDb(const PostgresDb&) = delete;
  PostgresDb& operator=(const PostgresDb&) = delete;

  Engine engine() const override { return Engine::postgres; }
  void exec(const std::string& sql) override;
  // False once a failure showed the connection is gone.
  bool usable() const { return usable_; }

  // Runs `call`, turning libpqxx's failures into StorageError (and noting a lost connection).
  template <typename F>
  auto guarded(F&& call) -> decltype(call()) {
    try {
      return call();
    } catch (const pqxx::broken_connection& e) {
      usable_ = false;
      throw StorageError(e.what(), false, true);
    } catch (const pqxx::in_doubt_error& e) {
      usable_ = false;
      throw StorageError(e.what(), false, true);
    } catch (const pqxx::sql_error& e) {
      throw StorageError(e.what(), retryable(e.sqlstate()), false);
    } catch (const pqxx::failure& e) {
      usable_ = false;
      throw StorageError(e.what(), false, true);
    }
  }

 protected:
  std::unique_ptr<PreparedQuery> makeQuery(const std::string& sql) override;

 private:
  static bool retryable(const std::string& state) {
    return state == "40001" || state == "40P01";  // serialization failure, deadlock
  }
  friend class PostgresQuery;
  std::unique_ptr<pqxx::connection> connection_;
  std::unique_ptr<pqxx::nontransaction> work_;  // every statement goes through it
  int prepared_ = 0;
  bool usable_ = true;
};

}  // namespace gameserver
