// The game server's storage behind one interface. Work runs in a session: read() for
// lookups, write() for a transaction that commits only when the work returns true and whose
// commit is on disk when write() returns true (an answered "OK" survives a crash). Any storage
// failure makes read()/write() return false with nothing changed; the caller answers with a
// refusal. Sessions are used from one thread at a time; the Storage itself is thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/game-server/shared_state.h"

namespace gameserver {

struct ChestSlot {
  int status = 0;  // 0 empty, 1 locked, 2 unlocking (3 is never stored: see the profile record)
  int type = 0;    // 0..3
  std::int64_t unlockEnd = 0;  // server clock, seconds
};

struct Profile {
  std::int32_t id = 0;
  std::string device, name, collection, collectionFoil, deck0, deck1, mail, fbId, pushId, country;
  std::int32_t elo = 0, gold = 0, gem = 0, dust = 0, totalMatch = 0, totalWins = 0, wheelWins = 0,
               cardB = 0, cardRare = 0, cardEpic = 0, cardFoil = 0, evo = 0, dest = 0, maxL = 0,
               starterPack = 0, fbShared = 0, mining = 0, pick = 0, arenas = 0, arenaBestPos = 9999,
               chestCount = 0, dailyIndex = 0, chestCredits = 0;
  std::int64_t lastWheel = 0, lastDaily = 0, lastMatch = 0, created = 0;
  bool isBot = false;
  std::array<ChestSlot, 4> chests{};
  std::uint64_t redeemed = 0;  // bit n set: achievement n redeemed
  // The bot match charged as a provisional defeat and not reported yet (pendingKind 0: none,
  // 1 ranked, 2 arena).
  std::int32_t pendingKind = 0, pendingEnemy = 0, pendingEloBefore = 0, pendingArena = 0;
};

struct WorldProgress {
  std::int32_t world = 0;
  int unlocked = 0;
  std::array<int, 5> stages{};
};

struct Tournament {
  std::int32_t id = 0;
  int type = 0;
  // Open for joining and arena matches from `start` until `close` (5 days unless an operator
  // closed it early); the next tournament starts at `nextStart` (7 days after the start unless
  // an operator scheduled another).
  std::int64_t start = 0, close = 0, nextStart = 0;
  std::array<int, 7> prizes{};
  bool paid = false;  // the server paid every prize left uncollected
  bool openAt(std::int64_t at) const { return start <= at && at < close; }
};

struct TournamentEntry {
  std::int32_t tournament = 0, account = 0;
  std::string name;  // filled on reads
  std::int32_t rating = 0;
  std::string deck;
  int gotReward = 0;
  std::int64_t joined = 0;
};

// The room a bot match is listed with in the match history.
inline constexpr std::string_view kBotRoom = "bot";

struct MatchRecord {
  std::int64_t at = 0;
  std::int32_t winner = 0, loser = 0, winnerRating = 0, loserRating = 0, arena = 0;
  std::string room;  // the room of an online match, "" for a bot match
};

struct HistoryRow {
  bool won = false;
  std::string opponent;
  std::int32_t rating = 0;  // the opponent's rating after the match
  std::string room;
};

// The room service's record of one online match (protocol/match_record.h) as stored: its
// JSON text and the columns it is looked up by.
struct StoredRoomRecord {
  std::int64_t row = 0;  // filled on reads
  std::string id, room;
  std::int64_t openedAt = 0, storedAt = 0;
  std::int32_t creator = -1, joiner = -1;  // accounts as the players named themselves
  std::int32_t mode = 0;
  std::string body;
  std::int32_t reportedBy = 0;  // the account whose report it settled, 0 while none
};

struct PlayerRow {
  std::int32_t id = 0;
  std::string name;
  std::int32_t elo = 0;
  std::string deck;
};

// The stores, one per entity; each has its own tables and migrations (storage/). A session
// is all of them at once, so that one transaction can span entities.

// Accounts, their profiles and their campaign progress.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  virtual std::optional<Profile> profile(std::int32_t id) = 0;
  virtual std::optional<std::int32_t> accountByName(std::string_view name) = 0;  // no case
  virtual std::optional<std::int32_t> accountByMail(std::string_view mail) = 0;
  virtual std::int32_t insertProfile(const Profile& profile) = 0;  // the new account number
  virtual void updateProfile(const Profile& profile) = 0;
  virtual std::int32_t countProfiles(bool bots) = 0;
  // Accounts other than `exclude` whose "Deck0" is not empty, nearest to `elo` first.
  virtual std::vector<PlayerRow> enemiesNear(std::int32_t exclude, std::int32_t elo, int limit) = 0;
  // Season reset: every rating above `cap` moves halfway down to it.
  virtual void lowerRatingsAbove(std::int32_t cap) = 0;

  virtual std::vector<WorldProgress> worlds(std::int32_t account) = 0;
  virtual void putWorld(std::int32_t account, const WorldProgress& world) = 0;
};

// Mail recovery codes.
class MailCodeStore {
 public:
  virtual ~MailCodeStore() = default;
  virtual void putRecoveryCode(std::string_view code, std::int32_t account,
                               std::int64_t expires) = 0;
  // Removes the code; its account when it existed and had not expired.
  virtual std::optional<std::int32_t> takeRecoveryCode(std::string_view code, std::int64_t now) = 0;
};

// Tournaments and their entries.
class TournamentStore {
 public:
  virtual ~TournamentStore() = default;
  virtual std::optional<Tournament> latestTournament() = 0;  // the one with the latest start
  // The current tournament: the one with the latest start not after `at`.
  virtual std::optional<Tournament> currentTournament(std::int64_t at) = 0;
  virtual std::optional<Tournament> tournament(std::int32_t id) = 0;
  // All tournaments, latest start first, at most `limit`.
  virtual std::vector<Tournament> tournaments(int limit) = 0;
  virtual std::int32_t insertTournament(const Tournament& tournament) = 0;
  // Stores close, next start and the paid mark of a stored tournament.
  virtual void updateTournament(const Tournament& tournament) = 0;
  // Up to `limit` bot accounts in random order, for the bots that join each new tournament.
  virtual std::vector<std::int32_t> botAccounts(int limit) = 0;
  // Ordered by rating descending, then by joining time.
  virtual std::vector<TournamentEntry> entries(std::int32_t tournament) = 0;
  // The same order without the decks (the ranking of the tournament record).
  virtual std::vector<TournamentEntry> standings(std::int32_t tournament) = 0;
  virtual std::optional<TournamentEntry> entry(std::int32_t tournament, std::int32_t account) = 0;
  virtual void putEntry(const TournamentEntry& entry) = 0;
  // Participants other than `exclude` nearest to `rating` first (deck = their arena deck).
  virtual std::vector<PlayerRow> arenaEnemiesNear(std::int32_t tournament, std::int32_t exclude,
                                                  std::int32_t rating, int limit) = 0;
};

// Match history and the standings read from it and from the ratings.
class LadderStore {
 public:
  virtual ~LadderStore() = default;
  virtual void insertMatch(const MatchRecord& match) = 0;
  // A bot match's provisional defeat of `loser` against `winner`: a lost row that
  // dropProvisional() removes again (when the victory or draw report corrects it).
  virtual void insertProvisional(const MatchRecord& match) = 0;
  virtual void dropProvisional(std::int32_t loser) = 0;
  virtual std::vector<HistoryRow> history(std::int32_t account, int limit) = 0;
  // Players (bots excluded) by rating descending.
  virtual std::vector<PlayerRow> ladder(int limit) = 0;
  // Countries (code, average rating of their players) by that rating descending.
  virtual std::vector<std::pair<std::string, std::int32_t>> countryLadder(int limit) = 0;
};

// Records of online matches, kept for `records.keep_days`.
class RoomRecordStore {
 public:
  virtual ~RoomRecordStore() = default;
  // Stores a record, or replaces the one with its id (its report mark stays).
  virtual void putRoomRecord(const StoredRoomRecord& record) = 0;
  // The newest record of the two accounts (in either seat) in game mode `mode` that no report
  // has settled yet.
  virtual std::optional<StoredRoomRecord> unsettledRecord(std::int32_t a, std::int32_t b,
                                                          std::int32_t mode) = 0;
  // The newest record of a room name.
  virtual std::optional<StoredRoomRecord> roomRecord(std::string_view room) = 0;
  virtual void settleRecord(std::int64_t row, std::int32_t reporter) = 0;
  // Forgets records stored before `at`; how many.
  virtual std::int64_t forgetRecordsBefore(std::int64_t at) = 0;
};

// Named values of the server's own state ("season": the last season whose reset was applied).
// Request keys are not stored here: they live in memory (key_store.h), or in the shared
// state of a database several processes serve (shared_state.h).
class ServerStateStore {
 public:
  virtual ~ServerStateStore() = default;
  virtual std::optional<std::string> meta(std::string_view key) = 0;
  virtual void putMeta(std::string_view key, std::string_view value) = 0;
};

// One change of an account made without a key (`kind`: "device" move, "mail" registration,
// "recovery" by mail code, "revert" of a device move by an operator), with the client's
// address ("" for an operator) and the device and mail before and after.
struct AuditEntry {
  std::int64_t id = 0;  // filled on reads, in the order entries were added
  std::int64_t at = 0;
  std::int32_t account = 0;
  std::string kind, address, oldDevice, newDevice, oldMail, newMail;
  std::string detail;  // what was refused or logged ("economy" entries), else ""
};

class AuditStore {
 public:
  virtual ~AuditStore() = default;
  virtual void addAudit(const AuditEntry& entry) = 0;
  // The account's entries, newest first.
  virtual std::vector<AuditEntry> audit(std::int32_t account, int limit) = 0;
};

// One change of an account's currency or cards with its cause ("shop", "daily prize",
// "win gold", "admin", ...), the changes and what the economy checks said of it.
struct LedgerEntry {
  std::int64_t id = 0;  // filled on reads, in the order entries were added
  std::int64_t at = 0;
  std::int32_t account = 0;
  std::string cause;
  std::int64_t gold = 0, gems = 0, dust = 0;  // changes, signed
  std::string cards;                          // "+12,-3x2"
  std::string note;                           // "" or the rules a logged save broke
};

// The account ledger, and the prizes the server granted that a later save collects
// (cards of an opened chest, a rewarded video after a match).
class LedgerStore {
 public:
  virtual ~LedgerStore() = default;
  virtual void addLedger(const LedgerEntry& entry) = 0;
  // The account's entries, newest first.
  virtual std::vector<LedgerEntry> ledger(std::int32_t account, int limit) = 0;
  // Granted and not yet collected: cards by pick rarity 0..2, then videos.
  virtual std::array<std::int32_t, 4> grants(std::int32_t account) = 0;
  virtual void putGrants(std::int32_t account, const std::array<std::int32_t, 4>& grants) = 0;
};

class StorageSession : public virtual ProfileStore,
                       public virtual MailCodeStore,
                       public virtual TournamentStore,
                       public virtual LadderStore,
                       public virtual ServerStateStore,
                       public virtual AuditStore,
                       public virtual LedgerStore,
                       public virtual RoomRecordStore {};

class Storage {
 public:
  virtual ~Storage() = default;
  virtual bool read(const std::function<void(StorageSession&)>& work) = 0;
  virtual bool write(const std::function<bool(StorageSession&)>& work) = 0;
  // The stored profile of `id` into `out` (nullopt when there is none), possibly from memory
  // without a transaction: it reflects every write() that has returned, and writes of other
  // processes within a second. False on a storage failure.
  virtual bool recentProfile(std::int32_t id, std::optional<Profile>& out) {
    return read([&](StorageSession& s) { out = s.profile(id); });
  }
  // The state several processes on this database share (shared_state.h); null when the
  // database serves one process only.
  virtual SharedState* shared() { return nullptr; }
};

// SQLite in WAL mode with full synchronisation; creates or migrates each store's tables, and
// opens `readers` read-only connections for reads from several threads. nullptr and `error`
// set when the file cannot be opened or migrated (or was written by a newer server).
std::unique_ptr<Storage> openSqliteStorage(const std::string& path, std::string* error,
                                           int readers = 4);

// PostgreSQL at `url` ("postgresql://user@host:port/db" or with "?host=/socket/dir"), with
// up to `connections` pooled connections. Writes of one account wait for each other (its row
// is locked once read), and commit before write() returns; a lost connection is
// replaced on the next use. Creates or migrates the stores' tables under an advisory lock, so that
// processes starting together migrate once. nullptr and `error` set when the database cannot be
// reached or migrated (or its tables are newer than this server).
std::unique_ptr<Storage> openPostgresStorage(const std::string& url, std::string* error,
                                             int connections = 16);

}  // namespace gameserver
