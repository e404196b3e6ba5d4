#include "services/game-server/storage/postgres_shared.h"

#include <spdlog/spdlog.h>

namespace gameserver {
namespace {

const Migration kMigrations[] = {
    // 1: request keys and rate-limit buckets (`full_at`: when the bucket is surely full
    // again, after which it remembers nothing a new one would not). PostgreSQL's alone: with
    // SQLite they live in memory.
    {nullptr, R"sql(
CREATE UNLOGGED TABLE request_keys (
  key TEXT PRIMARY KEY, account BIGINT NOT NULL, device TEXT NOT NULL,
  expires BIGINT NOT NULL);
CREATE INDEX request_keys_expires ON request_keys(expires);
CREATE UNLOGGED TABLE rate_buckets (
  bucket TEXT NOT NULL, key TEXT NOT NULL, tokens DOUBLE PRECISION NOT NULL,
  at DOUBLE PRECISION NOT NULL, full_at DOUBLE PRECISION NOT NULL,
  PRIMARY KEY (bucket, key));
CREATE INDEX rate_buckets_full_at ON rate_buckets(full_at);
)sql"},
};

std::string text(double v) {
  char out[32];
  std::snprintf(out, sizeof out, "%.17g", v);
  return out;
}

}  // namespace

const StoreSchema kSharedStateSchema{"shared_state", kMigrations};

bool PostgresShared::single(const std::function<void(SqlDb&)>& statement) {
  for (int attempt = 1;; ++attempt) {
    auto lease = pool_.acquire();
    try {
      statement(lease.db());
      return true;
    } catch (const StorageError& e) {
      if (e.broken && attempt < 2) continue;
      spdlog::error("storage: {}", e.what());
      return false;
    }
  }
}

bool PostgresShared::putKey(std::string_view key, const StoredKey& stored) {
  return single([&](SqlDb& db) {
    auto s = db.prepare("INSERT INTO request_keys (key,account,device,expires) VALUES (?,?,?,?)");
    s.bind(key).bind(stored.account).bind(std::string_view(stored.device)).bind(stored.expires);
    s.step();
  });
}

std::optional<StoredKey> PostgresShared::takeKey(std::string_view key) {
  std::optional<StoredKey> out;
  // One statement: of several processes taking the same key at once, one gets its row.
  single([&](SqlDb& db) {
    auto s = db.prepare("DELETE FROM request_keys WHERE key=? RETURNING account,device,expires");
    s.bind(key);
    if (s.step()) out = StoredKey{s.int32(0), s.text(1), s.integer(2)};
  });
  return out;
}

void PostgresShared::dropKeysExpiredAt(std::int64_t now) {
  single([&](SqlDb& db) {
    auto keys = db.prepare("DELETE FROM request_keys WHERE expires<=?");
    keys.bind(now);
    keys.step();
    auto buckets = db.prepare("DELETE FROM rate_buckets WHERE full_at<?");
    buckets.bind(now);
    buckets.step();
  });
}

std::size_t PostgresShared::outstandingKeys() {
  std::size_t count = 0;
  single([&](SqlDb& db) {
    auto s = db.prepare("SELECT COUNT(*) FROM request_keys");
    if (s.step()) count = static_cast<std::size_t>(s.integer(0));
  });
  return count;
}

bool PostgresShared::takeToken(std::string_view table, std::string_view key, double perSecond,
                               double burst, double now) {
  bool taken = true;  // a storage failure lets the request on to its own refusal
  single([&](SqlDb& db) {
    // The bucket refilled for the time since its last use, and spent from when a token is
    // left, in one statement: concurrent requests of several processes each see the other's.
    auto s = db.prepare(
        "INSERT INTO rate_buckets AS b (bucket,key,tokens,at,full_at) "
        "VALUES (?1,?2,CAST(?3 AS DOUBLE PRECISION)-1,CAST(?4 AS DOUBLE PRECISION),"
        "CAST(?4 AS DOUBLE PRECISION)+CAST(?3 AS DOUBLE PRECISION)/CAST(?5 AS DOUBLE PRECISION)) "
        "ON CONFLICT (bucket,key) DO UPDATE SET "
        "tokens=LEAST(CAST(?3 AS DOUBLE PRECISION),b.tokens+GREATEST(0,CAST(?4 AS DOUBLE "
        "PRECISION)-b.at)*CAST(?5 AS DOUBLE PRECISION))-1, at=GREATEST(b.at,CAST(?4 AS DOUBLE "
        "PRECISION)), full_at=GREATEST(b.at,CAST(?4 AS DOUBLE PRECISION))+CAST(?3 AS DOUBLE "
        "PRECISION)/CAST(?5 AS DOUBLE PRECISION) "
        "WHERE LEAST(CAST(?3 AS DOUBLE PRECISION),b.tokens+GREATEST(0,CAST(?4 AS DOUBLE "
        "PRECISION)-b.at)*CAST(?5 AS DOUBLE PRECISION))>=1 RETURNING 1");
    s.bind(table).bind(key).bind(text(burst)).bind(text(now)).bind(text(perSecond));
    taken = s.step();
  });
  return taken;
}

bool PostgresShared::exclusive(std::string_view name, const std::function<void()>& work) {
  std::lock_guard lock(lockMutex_);
  for (int attempt = 1;; ++attempt) {
    try {
      if (lockDb_ && !lockDb_->usable()) lockDb_.reset();
      if (!lockDb_) lockDb_ = std::make_unique<PostgresDb>(pool_.url());
      auto take =
          lockDb_->prepare("SELECT pg_advisory_lock(hashtext(current_schema() || ' ' || ?))");
      take.bind(name);
      take.step();
      break;
    } catch (const StorageError& e) {
      if (e.broken && attempt < 2) continue;
      spdlog::error("storage: the {} lock: {}", name, e.what());
      return false;
    }
  }
  struct Unlock {
    PostgresDb& db;
    std::string_view name;
    ~Unlock() {
      try {
        auto s = db.prepare("SELECT pg_advisory_unlock(hashtext(current_schema() || ' ' || ?))");
        s.bind(name);
        s.step();
      } catch (const StorageError&) {
        // A lost connection took its locks with it.
      }
    }
  } unlock{*lockDb_, name};
  work();
  return true;
}

}  // namespace gameserver
