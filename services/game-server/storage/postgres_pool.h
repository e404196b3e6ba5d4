// A fixed number of PostgreSQL connections shared by the threads of one process. A lease
// holds one connection (with the stores over it) until it is dropped; a connection is opened
// on first use and opened again after a failure showed it lost. Thread-safe.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/game-server/storage/postgres_db.h"
#include "services/game-server/storage/sql_stores.h"

namespace gameserver {

class PostgresPool {
 public:
  PostgresPool(std::string url, int size);

  struct Slot {
    std::unique_ptr<PostgresDb> db;
    std::unique_ptr<SqlSession> session;  // over db
  };

  class Lease {
   public:
    Lease(PostgresPool& pool, Slot& slot) : pool_(pool), slot_(&slot) {}
    ~Lease() { pool_.release(*slot_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    // The leased connection, opened when it is not; throws StorageError when it cannot be.
    PostgresDb& db();
    SqlSession& session() { return db(), *slot_->session; }
    // The leased connection when it is open and not known lost, else null (nothing opened).
    PostgresDb* open() const {
      return slot_->db && slot_->db->usable() ? slot_->db.get() : nullptr;
    }

   private:
    PostgresPool& pool_;
    Slot* slot_;
  };

  // Waits for a free connection.
  Lease acquire();
  const std::string& url() const { return url_; }

 private:
  void release(Slot& slot);

  std::string url_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<Slot*> free_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace gameserver
