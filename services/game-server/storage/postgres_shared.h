// The shared state of the processes on one PostgreSQL database (shared_state.h): request keys
// and rate-limit buckets in tables of their own, unlogged (they are short-lived: a crash of
// the database forgets them, as a restart of a single server forgets its keys in memory), and
// upkeep locks as advisory locks of the database, named within its schema.
#pragma once

#include <memory>
#include <mutex>

#include "services/game-server/shared_state.h"
#include "services/game-server/storage/postgres_pool.h"

namespace gameserver {

// The tables of the shared state, a store of their own beside the common ones.
extern const StoreSchema kSharedStateSchema;

class PostgresShared final : public SharedState {
 public:
  explicit PostgresShared(PostgresPool& pool) : pool_(pool) {}

  bool putKey(std::string_view key, const StoredKey& stored) override;
  std::optional<StoredKey> takeKey(std::string_view key) override;
  void dropKeysExpiredAt(std::int64_t now) override;
  std::size_t outstandingKeys() override;
  bool takeToken(std::string_view table, std::string_view key, double perSecond, double burst,
                 double now) override;
  bool exclusive(std::string_view name, const std::function<void()>& work) override;

 private:
  // Runs one statement outside any transaction (each commits on its own), again on a new
  // connection when the pooled one had been lost; false on a storage failure.
  bool single(const std::function<void(SqlDb&)>& statement);

  PostgresPool& pool_;
  // Advisory locks live as long as the connection that took them: one of its own, held by one
  // thread at a time.
  std::mutex lockMutex_;
  std::unique_ptr<PostgresDb> lockDb_;
};

}  // namespace gameserver
