// SQLite implementation of Storage: the stores of every entity over one connection per
// thread of work, WAL journal with synchronous=FULL so that a committed transaction is on disk
// before write() returns, and each store's tables built by its own numbered migrations.
//
// Versions: PRAGMA user_version 1 and 2 are the first layout, one list of migrations for every
// table (1 made each store's tables: each store at its version 1; 2 moved the name keys: the
// profile store's version 2); 3 keeps each store's version in the schema_versions table. A
// database of any of them is opened and brought to the newest.
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "services/game-server/player_name.h"
#include "services/game-server/storage.h"
#include "services/game-server/storage/migrations.h"
#include "services/game-server/storage/profile_cache.h"
#include "services/game-server/storage/sqlite_db.h"

namespace gameserver {
namespace {

constexpr int kLayout = 3;  // PRAGMA user_version of a database with schema_versions

// The stores the first layout had; the later ones are created by their own migrations.
const StoreSchema* const kFirstLayoutStores[] = {
    &kProfileSchema, &kMailCodeSchema, &kTournamentSchema, &kLadderSchema, &kServerStateSchema};

// name_key(text) in SQL: the same key as nameKey() (player_name.h), for the profile store's
// migration of stored names.
void nameKeyFunction(sqlite3_context* context, int, sqlite3_value** values) {
  auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  std::string key = nameKey(
      std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(values[0]))));
  sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// One connection with its statements, used by one thread at a time.
struct Connection {
  explicit Connection(sqlite3* handle)
      : handle(handle), db(std::make_unique<SqliteDb>(handle)), session(*db) {}
  ~Connection() {
    db.reset();
    sqlite3_close_v2(handle);
  }
  // Runs `work` in a transaction opened by `begin`; commits when it returns true.
  bool transaction(const char* begin, const std::function<bool(SqlSession&)>& work) {
    std::lock_guard lock(mutex);
    try {
      db->run(begin);
      if (!work(session)) {
        db->run("ROLLBACK");
        return false;
      }
      db->run("COMMIT");
      return true;
    } catch (const StorageError& e) {
      spdlog::error("storage: {}", e.what());
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  sqlite3* handle;
  std::unique_ptr<SqliteDb> db;  // finalized before the handle is closed
  SqlSession session;
  std::mutex mutex;
};

// Writes go through one connection (SQLite has one writer at a time anyway); reads spread
// over several read-only connections, which WAL lets run beside the writer.
class SqliteStorage final : public Storage {
 public:
  explicit SqliteStorage(sqlite3* db) : writer_(db) { writer_.session.noteWritesIn(&written_); }

  void migrate() {
    auto& db = *writer_.db;
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=FULL");
    db.exec("PRAGMA busy_timeout=5000");
    int layout = 0;
    {
      auto s = db.prepare("PRAGMA user_version");
      if (s.step()) layout = static_cast<int>(s.integer(0));
    }
    if (layout > kLayout)
      throw StorageError("database schema " + std::to_string(layout) +
                         " is newer than this server (" + std::to_string(kLayout) + ")");
    db.exec("BEGIN IMMEDIATE");
    try {
      if (layout < kLayout) {
        db.exec(
            "CREATE TABLE IF NOT EXISTS schema_versions (store TEXT PRIMARY KEY, "
            "version INTEGER NOT NULL)");
        // What the first layout's migrations had made of each store.
        if (layout >= 1)
          for (const auto* store : kFirstLayoutStores) setStoreVersion(db, store->store, 1);
        if (layout >= 2) setStoreVersion(db, kProfileSchema.store, 2);
        db.exec("PRAGMA user_version=" + std::to_string(kLayout));
      }
      migrateStores(db);
      db.exec("COMMIT");
    } catch (...) {
      sqlite3_exec(writer_.handle, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void addReader(sqlite3* db) {
    readers_.push_back(std::make_unique<Connection>(db));
    readers_.back()->db->exec("PRAGMA busy_timeout=5000");
  }

  bool recentProfile(std::int32_t id, std::optional<Profile>& out) override {
    double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (auto kept = cache_.find(id, now)) {
      out = std::move(kept);
      return true;
    }
    auto generation = cache_.generation();
    bool ok = read([&](StorageSession& s) { out = s.profile(id); });
    if (ok && out) cache_.insert(*out, generation, now);
    return ok;
  }

  bool read(const std::function<void(StorageSession&)>& work) override {
    // Each thread keeps to one reader, so threads rarely wait for each other.
    static std::atomic<unsigned> next{0};
    thread_local unsigned slot = next++;
    Connection& reader = readers_.empty() ? writer_ : *readers_[slot % readers_.size()];
    return reader.transaction("BEGIN", [&](SqlSession& s) {
      work(s);
      return true;
    });
  }

  // Group commit: concurrent writes are gathered into one transaction with one sync to disk.
  // Each write runs inside its own savepoint, so a write that refuses or fails leaves the
  // others intact; every caller returns only after the commit that holds its work.
  bool write(const std::function<bool(StorageSession&)>& work) override {
    PendingWrite item{&work};
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&item);
    while (!item.done) {
      if (leading_) {
        queueDone_.wait(lock);
        continue;
      }
      // One batch per leader, and it holds the leader's own write: a leader that went on
      // committing for the others while its own answer waited stalled its client for as
      // long as the queue never ran dry (seconds under steady load).
      leading_ = true;
      std::vector<PendingWrite*> batch;
      batch.swap(queue_);
      lock.unlock();
      commitBatch(batch);
      lock.lock();
      for (auto* w : batch) w->done = true;
      leading_ = false;
      queueDone_.notify_all();
    }
    return item.ok;
  }

 private:
  struct PendingWrite {
    const std::function<bool(StorageSession&)>* work;
    bool done = false;
    bool ok = false;
  };

  void commitBatch(const std::vector<PendingWrite*>& batch) {
    std::lock_guard lock(writer_.mutex);
    auto& db = *writer_.db;
    try {
      db.run("BEGIN IMMEDIATE");
      for (auto* w : batch) {
        db.run("SAVEPOINT one_write");
        try {
          w->ok = (*w->work)(writer_.session);
        } catch (const std::exception& e) {
          spdlog::error("storage: {}", e.what());
          w->ok = false;
        }
        if (!w->ok) db.run("ROLLBACK TO one_write");
        db.run("RELEASE one_write");
      }
      db.run("COMMIT");
    } catch (const StorageError& e) {
      spdlog::error("storage: {}", e.what());
      sqlite3_exec(writer_.handle, "ROLLBACK", nullptr, nullptr, nullptr);
      for (auto* w : batch) w->ok = false;
    }
    // Before any writer of the batch is answered (rolled back writes are forgotten too: only
    // a needless miss).
    cache_.forget(written_.ids, written_.all);
    written_ = WrittenAccounts{};
  }

  Connection writer_;
  WrittenAccounts written_;  // guarded by writer_.mutex
  ProfileCache cache_{/*lifetimeSeconds=*/1.0, /*maxEntries=*/100000};
  std::vector<std::unique_ptr<Connection>> readers_;
  std::mutex queueMutex_;
  std::condition_variable queueDone_;
  std::vector<PendingWrite*> queue_;
  bool leading_ = false;
};

}  // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::string& path, std::string* error,
                                           int readers) {
  // Without memory statistics SQLite's allocator takes no global lock on every allocation;
  // the setting must come before the library's first use.
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    *error = "cannot open database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_create_function_v2(db, "name_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             nameKeyFunction, nullptr, nullptr, nullptr);
  auto storage = std::make_unique<SqliteStorage>(db);
  try {
    storage->migrate();
    for (int i = 0; i < readers; ++i) {
      sqlite3* reader = nullptr;
      if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                          nullptr) != SQLITE_OK) {
        std::string why = reader ? sqlite3_errmsg(reader) : "out of memory";
        sqlite3_close_v2(reader);
        throw StorageError(why);
      }
      storage->addReader(reader);
    }
  } catch (const StorageError& e) {
    *error = "cannot prepare database " + path + ": " + e.what();
    return nullptr;
  }
  return storage;
}

}  // namespace gameserver
