// PostgreSQL implementation of Storage: the same stores and migrations as SQLite's
// (sql_stores.h, migrations.h) over a pool of connections. Each write is one transaction of
// its own at READ COMMITTED, and the account rows it reads are locked until it ends (FOR
// UPDATE), so writes of one account (of any processes) run one after the other, each on the
// other's result: no change is lost. The writes that change an account's other rows (its
// grants, entries, ledger) read its profile first, so they queue behind the same lock; the
// server's own rows (tournaments, seasons) are changed by the upkeep, under its advisory
// lock.
// (SERIALIZABLE refused writes that merely read near each other: on small tables every save
// conflicted with every other, and under load most failed after all their retries;
// REPEATABLE READ with its "first updater wins" made saves of one account fail one another.)
// write() returns true only once the COMMIT has been answered; a connection that broke before the
// COMMIT was sent is replaced and the work run again on the new one, one that broke during the
// COMMIT fails the write (the client is refused, and retries as after any refusal).
#include <spdlog/spdlog.h>

#include <chrono>
#include <random>
#include <thread>

#include "services/game-server/storage.h"
#include "services/game-server/storage/migrations.h"
#include "services/game-server/storage/postgres_pool.h"
#include "services/game-server/storage/postgres_shared.h"

namespace gameserver {
namespace {

// Writes of one row from many threads at once conflict often: each waits a little longer,
// at random, before it runs again.
constexpr int kAttempts = 40;

class PostgresStorage final : public Storage {
 public:
  PostgresStorage(const std::string& url, int connections)
      : pool_(url, connections), shared_(pool_) {}

  void migrate() {
    auto lease = pool_.acquire();
    auto& db = lease.db();
    db.exec("BEGIN");
    try {
      // Processes started together: one migrates, the others then find nothing to do.
      db.exec("SELECT pg_advisory_xact_lock(hashtext(current_schema() || ' migrations'))");
      migrateStores(db);
      migrateStore(db, kSharedStateSchema);
      db.exec("COMMIT");
    } catch (...) {
      if (db.usable()) db.exec("ROLLBACK");
      throw;
    }
  }

  bool read(const std::function<void(StorageSession&)>& work) override {
    return transact(
        "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY",
        [&](StorageSession& s) {
          work(s);
          return true;
        },
        false);
  }

  bool write(const std::function<bool(StorageSession&)>& work) override {
    return transact("BEGIN ISOLATION LEVEL READ COMMITTED", work, true);
  }

  SharedState* shared() override { return &shared_; }

 private:
  bool transact(const char* begin, const std::function<bool(StorageSession&)>& work, bool writing) {
    thread_local std::minstd_rand jitter(std::random_device{}());
    bool reconnected = false;
    for (int attempt = 1;; ++attempt) {
      auto lease = pool_.acquire();
      bool committing = false;
      try {
        auto& db = lease.db();
        db.exec(begin);
        lease.session().lockProfilesRead(writing);
        if (!work(lease.session())) {
          db.exec("ROLLBACK");
          return false;
        }
        committing = true;
        db.exec("COMMIT");
        return true;
      } catch (const StorageError& e) {
        rollback(lease);
        // A conflict rolled the whole transaction back, COMMIT included; a connection lost
        // before the COMMIT left nothing behind. Either way the work may run again: after a
        // conflict as often as it takes, after a lost connection once (a pooled connection
        // may have died while idle; when a new one fails too, the database is away).
        bool again = e.retry || (e.broken && !committing && !reconnected);
        reconnected = reconnected || e.broken;
        if (again && attempt < kAttempts) {
          if (e.retry)
            std::this_thread::sleep_for(
                std::chrono::microseconds(jitter() % std::min(20000, 300 * attempt)));
          continue;
        }
        spdlog::error("storage: {}", e.what());
        return false;
      } catch (const std::exception& e) {
        spdlog::error("storage: {}", e.what());
        rollback(lease);
        return false;
      }
    }
  }

  static void rollback(PostgresPool::Lease& lease) {
    try {
      if (auto* db = lease.open()) db->exec("ROLLBACK");
    } catch (const StorageError&) {
      // The connection is marked lost and replaced at its next use.
    }
  }

  PostgresPool pool_;
  PostgresShared shared_;
};

}  // namespace

std::unique_ptr<Storage> openPostgresStorage(const std::string& url, std::string* error,
                                             int connections) {
  auto storage = std::make_unique<PostgresStorage>(url, connections);
  try {
    storage->migrate();
  } catch (const StorageError& e) {
    *error = std::string("cannot prepare the PostgreSQL database: ") + e.what();
    return nullptr;
  }
  return storage;
}

}  // namespace gameserver
