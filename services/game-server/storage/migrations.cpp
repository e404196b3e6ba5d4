// Each store's numbered migrations, run in one list for every engine.
#include "services/game-server/storage/migrations.h"

namespace gameserver {

// Brings the tables of the listed stores up to the length of their migration lists. migrateStores
// first makes the version table, since migrateStore reads it for each store, then runs the missing
// entries and records the new version through setStoreVersion.
const StoreSchema* const kStoreSchemas[8] = {
    &kProfileSchema,     &kMailCodeSchema, &kTournamentSchema, &kLadderSchema,
    &kServerStateSchema, &kAuditSchema,    &kLedgerSchema,     &kRoomRecordSchema};

void setStoreVersion(SqlDb& db, const char* store, int version) {
  auto s = db.prepare(
      "INSERT INTO schema_versions (store,version) VALUES (?,?) ON CONFLICT(store) DO UPDATE "
      "SET version=excluded.version");
  s.bind(std::string_view(store)).bind(std::int32_t{version});
  s.step();
}

void migrateStore(SqlDb& db, const StoreSchema& store) {
  // A store without a row counts as version 0 and gets its whole list.
  int version = 0;
  {
    auto s = db.prepare("SELECT version FROM schema_versions WHERE store=?");
    s.bind(std::string_view(store.store));
    if (s.step()) version = static_cast<int>(s.integer(0));
  }
  int count = static_cast<int>(store.migrations.size());
  if (version > count)
    throw StorageError(std::string("the ") + store.store + " tables are at version " +
                       std::to_string(version) + ", newer than this server (" +
                       std::to_string(count) + ")");
  // The stored version is also the index of the first entry still to run: at version 1 with three
  // entries, indexes 1 and 2 run and 3 is recorded.
  for (int n = version; n < count; ++n) {
    const Migration& m = store.migrations[n];
    // PostgreSQL takes the entry's own text when it has one, else the common text passed through
    // postgresTypes. An entry with a null common text must therefore never run on SQLite.
    std::string sql = db.engine() == Engine::sqlite ? m.sql
                      : m.postgres                  ? m.postgres
                                                    : postgresTypes(m.sql);
    if (!sql.empty()) db.exec(sql);
  }
  if (version < count) setStoreVersion(db, store.store, count);
}

void migrateStores(SqlDb& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS schema_versions (store TEXT PRIMARY KEY, "
      "version INTEGER NOT NULL)");
  for (const auto* store : kStoreSchemas) migrateStore(db, *store);
}

}  // namespace gameserver
