// Bringing a database's tables to this server's version: every store's migrations in one
// numbered list per store (sql_stores.h), the same for every engine; the version each store
// is at is kept in the schema_versions table. Run inside the caller's transaction.
#pragma once

#include "services/game-server/storage/sql_stores.h"

namespace gameserver {

void setStoreVersion(SqlDb& db, const char* store, int version);
// Runs the store's migrations it has not had. Throws StorageError when the store's tables are
// newer than this server.
void migrateStore(SqlDb& db, const StoreSchema& store);
// Makes the schema_versions table and migrates every store.
void migrateStores(SqlDb& db);

}  // namespace gameserver
