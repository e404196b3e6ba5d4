// The server's own named values.
#include "services/game-server/storage/sql_stores.h"

namespace gameserver {
namespace {

const Migration kMigrations[] = {
    // 1: named values.
    {R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)sql"},
};

}  // namespace

const StoreSchema kServerStateSchema{"server_state", kMigrations};

// A key that was never stored gives nullopt, which differs from a stored empty value.
std::optional<std::string> SqlServerState::meta(std::string_view key) {
  auto s = db_.prepare("SELECT value FROM meta WHERE key=?");
  s.bind(key);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

// Inserts or overwrites in one statement, so callers need not look first; the primary key on key
// is what ON CONFLICT relies on.
void SqlServerState::putMeta(std::string_view key, std::string_view value) {
  auto s = db_.prepare(
      "INSERT INTO meta (key,value) VALUES (?,?) ON CONFLICT(key) DO UPDATE SET "
      "value=excluded.value");
  s.bind(key).bind(value);
  s.step();
}

}  // namespace gameserver
