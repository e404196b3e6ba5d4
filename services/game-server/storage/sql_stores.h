// The SQL stores, one per entity, each with its tables' schema, written once for every
// engine (sql_db.h). A session is all of them over one connection.
#pragma once

#include "services/game-server/storage.h"
#include "services/game-server/storage/sql_db.h"

namespace gameserver {

extern const StoreSchema kProfileSchema;
extern const StoreSchema kMailCodeSchema;
extern const StoreSchema kTournamentSchema;
extern const StoreSchema kLadderSchema;
extern const StoreSchema kServerStateSchema;
extern const StoreSchema kAuditSchema;
extern const StoreSchema kLedgerSchema;
extern const StoreSchema kRoomRecordSchema;

// The accounts a write batch changed, for the profile cache to forget after the commit.
struct WrittenAccounts {
  std::vector<std::int32_t> ids;
  bool all = false;  // a change of many rows (a season's rating reset)
};

class SqlProfiles : public virtual ProfileStore {
 public:
  explicit SqlProfiles(SqlDb& db) : db_(db) {}
  // The writer's session notes every account it changes in `written`.
  void noteWritesIn(WrittenAccounts* written) { written_ = written; }
  // While set, profile() locks the account's row until the transaction ends (FOR UPDATE):
  // concurrent writes of one account then wait for each other instead of both changing what
  // they read. For an engine with concurrent writers (PostgreSQL); SQLite has one writer.
  void lockProfilesRead(bool lock) { lockProfiles_ = lock; }
  std::optional<Profile> profile(std::int32_t id) override;
  std::optional<std::int32_t> accountByName(std::string_view name) override;
  std::optional<std::int32_t> accountByMail(std::string_view mail) override;
  std::int32_t insertProfile(const Profile& profile) override;
  void updateProfile(const Profile& profile) override;
  std::int32_t countProfiles(bool bots) override;
  std::vector<PlayerRow> enemiesNear(std::int32_t exclude, std::int32_t elo, int limit) override;
  void lowerRatingsAbove(std::int32_t cap) override;
  std::vector<WorldProgress> worlds(std::int32_t account) override;
  void putWorld(std::int32_t account, const WorldProgress& world) override;

 private:
  SqlDb& db_;
  WrittenAccounts* written_ = nullptr;
  bool lockProfiles_ = false;
};

class SqlMailCodes : public virtual MailCodeStore {
 public:
  explicit SqlMailCodes(SqlDb& db) : db_(db) {}
  void putRecoveryCode(std::string_view code, std::int32_t account, std::int64_t expires) override;
  std::optional<std::int32_t> takeRecoveryCode(std::string_view code, std::int64_t now) override;

 private:
  SqlDb& db_;
};

class SqlTournaments : public virtual TournamentStore {
 public:
  explicit SqlTournaments(SqlDb& db) : db_(db) {}
  std::optional<Tournament> latestTournament() override;
  std::optional<Tournament> currentTournament(std::int64_t at) override;
  std::optional<Tournament> tournament(std::int32_t id) override;
  std::vector<Tournament> tournaments(int limit) override;
  std::int32_t insertTournament(const Tournament& tournament) override;
  void updateTournament(const Tournament& tournament) override;
  std::vector<std::int32_t> botAccounts(int limit) override;
  std::vector<TournamentEntry> entries(std::int32_t tournament) override;
  std::vector<TournamentEntry> standings(std::int32_t tournament) override;
  std::optional<TournamentEntry> entry(std::int32_t tournament, std::int32_t account) override;
  void putEntry(const TournamentEntry& entry) override;
  std::vector<PlayerRow> arenaEnemiesNear(std::int32_t tournament, std::int32_t exclude,
                                          std::int32_t rating, int limit) override;

 private:
  SqlDb& db_;
};

class SqlLadders : public virtual LadderStore {
 public:
  explicit SqlLadders(SqlDb& db) : db_(db) {}
  void insertMatch(const MatchRecord& match) override;
  void insertProvisional(const MatchRecord& match) override;
  void dropProvisional(std::int32_t loser) override;
  std::vector<HistoryRow> history(std::int32_t account, int limit) override;
  std::vector<PlayerRow> ladder(int limit) override;
  std::vector<std::pair<std::string, std::int32_t>> countryLadder(int limit) override;

 private:
  std::int64_t addMatch(const MatchRecord& match);  // the new match's id
  SqlDb& db_;
};

class SqlServerState : public virtual ServerStateStore {
 public:
  explicit SqlServerState(SqlDb& db) : db_(db) {}
  std::optional<std::string> meta(std::string_view key) override;
  void putMeta(std::string_view key, std::string_view value) override;

 private:
  SqlDb& db_;
};

class SqlAuditLog : public virtual AuditStore {
 public:
  explicit SqlAuditLog(SqlDb& db) : db_(db) {}
  void addAudit(const AuditEntry& entry) override;
  std::vector<AuditEntry> audit(std::int32_t account, int limit) override;

 private:
  SqlDb& db_;
};

class SqlLedger : public virtual LedgerStore {
 public:
  explicit SqlLedger(SqlDb& db) : db_(db) {}
  void addLedger(const LedgerEntry& entry) override;
  std::vector<LedgerEntry> ledger(std::int32_t account, int limit) override;
  std::array<std::int32_t, 4> grants(std::int32_t account) override;
  void putGrants(std::int32_t account, const std::array<std::int32_t, 4>& grants) override;

 private:
  SqlDb& db_;
};

class SqlRoomRecords : public virtual RoomRecordStore {
 public:
  explicit SqlRoomRecords(SqlDb& db) : db_(db) {}
  void putRoomRecord(const StoredRoomRecord& record) override;
  std::optional<StoredRoomRecord> unsettledRecord(std::int32_t a, std::int32_t b,
                                                  std::int32_t mode) override;
  std::optional<StoredRoomRecord> roomRecord(std::string_view room) override;
  void settleRecord(std::int64_t row, std::int32_t reporter) override;
  std::int64_t forgetRecordsBefore(std::int64_t at) override;

 private:
  SqlDb& db_;
};

// Rows of (id, name, rating, deck) from a query with `args` bound in order.
template <typename... Args>
std::vector<PlayerRow> playerRows(SqlDb& db, const std::string& sql, Args... args) {
  auto s = db.prepare(sql);
  (s.bind(args), ...);
  std::vector<PlayerRow> out;
  while (s.step()) out.push_back(PlayerRow{s.int32(0), s.text(1), s.int32(2), s.text(3)});
  return out;
}

// Two walks of a rating index, upwards and downwards, merged by distance from `at`.
std::vector<PlayerRow> mergeByDistance(std::vector<PlayerRow> up, std::vector<PlayerRow> down,
                                       std::int32_t at, int limit);

// Every store over one connection.
class SqlSession final : public StorageSession,
                         public SqlProfiles,
                         public SqlMailCodes,
                         public SqlTournaments,
                         public SqlLadders,
                         public SqlServerState,
                         public SqlAuditLog,
                         public SqlLedger,
                         public SqlRoomRecords {
 public:
  explicit SqlSession(SqlDb& db)
      : SqlProfiles(db),
        SqlMailCodes(db),
        SqlTournaments(db),
        SqlLadders(db),
        SqlServerState(db),
        SqlAuditLog(db),
        SqlLedger(db),
        SqlRoomRecords(db) {}
};

// Every store's schema, in the order they are migrated (migrations.h).
extern const StoreSchema* const kStoreSchemas[8];

}  // namespace gameserver
