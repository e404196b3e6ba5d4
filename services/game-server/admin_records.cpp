// The operator's look at a match record: export-match.
#include <cctype>
#include <fstream>

#include "services/game-server/admin.h"
#include "services/game-server/game_server.h"

namespace gameserver {

// `ok` says which kind of text comes back: the report of a written file, or the problem. `path` is
// a copy because an empty one is replaced by a name made from the room.
std::string exportMatch(GameServer& server, const std::string& room, std::string path, bool& ok) {
  std::optional<StoredRoomRecord> stored;
  // A room without a record is still a successful read, so `ok` alone covers a storage failure and
  // an empty `stored` covers the missing record.
  ok = server.storage().read([&](StorageSession& s) { stored = s.roomRecord(room); });
  if (!ok) return "cannot read the match records";
  if (!stored) {
    ok = false;
    return "no record of a room named " + room;
  }
  std::string error;
  auto record = matchrecord::parseRecord(stored->body, &error);
  if (!record) {
    ok = false;
    return "the record of room " + room + " is unreadable: " + error;
  }
  // Room names are the clients' choice: only letters, digits, "-" and "_" reach a file name.
  if (path.empty()) {
    // Room "a/b c" gives "match-a_b_c.json". A path the operator gave is used unchanged.
    std::string safe = room;
    for (char& c : safe)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    path = "match-" + safe + ".json";
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << matchrecord::toJson(*record).dump(2) << "\n";
  // Closing flushes what is still buffered, so a full disk shows in the test below instead of
  // passing as success.
  out.close();
  if (!out) {
    ok = false;
    return "cannot write " + path;
  }
  return "wrote " + path + ": room " + room + ", accounts " +
         std::to_string(record->players[0].account) + " and " +
         std::to_string(record->players[1].account) + ", " +
         std::to_string(record->placements.size()) + " placements, ended by " +
         std::string(matchrecord::endReasonText(record->end)) + ", settled by " +
         (stored->reportedBy ? "account " + std::to_string(stored->reportedBy) : "no report");
}

}  // namespace gameserver
