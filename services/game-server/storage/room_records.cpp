// Records of online matches, as the room service hands them over.
#include "services/game-server/storage/sql_stores.h"

namespace gameserver {
namespace {

// seq rises with each new record and decides which is the latest. A reported_by of 0 marks a
// record as unsettled.
const Migration kMigrations[] = {
    // 1: records by their id, looked up by room name and by the two accounts.
    {R"sql(
CREATE TABLE room_records (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, room TEXT NOT NULL,
  opened_at INTEGER NOT NULL, stored_at INTEGER NOT NULL, creator INTEGER NOT NULL,
  joiner INTEGER NOT NULL, mode INTEGER NOT NULL, body TEXT NOT NULL,
  reported_by INTEGER NOT NULL DEFAULT 0);
CREATE INDEX room_records_room ON room_records(room, seq);
CREATE INDEX room_records_creator ON room_records(creator, joiner, seq);
CREATE INDEX room_records_stored ON room_records(stored_at);
)sql"},
};

// first() reads these columns by position, so the two must change together.
constexpr const char* kColumns =
    "SELECT seq,id,room,opened_at,stored_at,creator,joiner,mode,body,reported_by "
    "FROM room_records ";

// Takes one row at most; the texts are copied out before the caller's Statement resets the query.
std::optional<StoredRoomRecord> first(Statement& s) {
  if (!s.step()) return std::nullopt;
  return StoredRoomRecord{s.integer(0), s.text(1),  s.text(2),  s.integer(3), s.integer(4),
                          s.int32(5),   s.int32(6), s.int32(7), s.text(8),    s.int32(9)};
}

}  // namespace

const StoreSchema kRoomRecordSchema{"room_records", kMigrations};

// A record sent again under the same id replaces only the accounts and the body. It keeps its seq,
// stored_at and reported_by, so a settled record stays settled and its age counts from the first
// arrival.
void SqlRoomRecords::putRoomRecord(const StoredRoomRecord& r) {
  auto s = db_.prepare(
      "INSERT INTO room_records (id,room,opened_at,stored_at,creator,joiner,mode,body) "
      "VALUES (?,?,?,?,?,?,?,?) ON CONFLICT(id) DO UPDATE SET creator=excluded.creator, "
      "joiner=excluded.joiner, body=excluded.body");
  s.bind(r.id).bind(r.room).bind(r.openedAt).bind(r.storedAt).bind(r.creator).bind(r.joiner);
  s.bind(r.mode).bind(r.body);
  s.step();
}

// The accounts may come in either order: 7 and 9 also match a record created by 9 and joined by 7.
// The numbered parameters are reused, so three binds are enough.
std::optional<StoredRoomRecord> SqlRoomRecords::unsettledRecord(std::int32_t a, std::int32_t b,
                                                                std::int32_t mode) {
  auto s = db_.prepare(std::string(kColumns) +
                       "WHERE ((creator=?1 AND joiner=?2) OR (creator=?2 AND joiner=?1)) "
                       "AND mode=?3 AND reported_by=0 ORDER BY seq DESC LIMIT 1");
  s.bind(a).bind(b).bind(mode);
  return first(s);
}

// A room name can occur in several records; the latest is returned, settled or not.
std::optional<StoredRoomRecord> SqlRoomRecords::roomRecord(std::string_view room) {
  auto s = db_.prepare(std::string(kColumns) + "WHERE room=? ORDER BY seq DESC LIMIT 1");
  s.bind(room);
  return first(s);
}

// The row is the record's seq, not its text id. A reporter of 0 would leave it unsettled.
void SqlRoomRecords::settleRecord(std::int64_t row, std::int32_t reporter) {
  auto s = db_.prepare("UPDATE room_records SET reported_by=? WHERE seq=?");
  s.bind(reporter).bind(row);
  s.step();
}

// Deletes settled and unsettled records alike and returns how many; one stored exactly at the
// given time stays.
std::int64_t SqlRoomRecords::forgetRecordsBefore(std::int64_t at) {
  auto s = db_.prepare("DELETE FROM room_records WHERE stored_at<?");
  s.bind(at);
  s.step();
  return s.changes();
}

}  // namespace gameserver
