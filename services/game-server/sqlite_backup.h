// Backups of the SQLite database while the server runs, and their restore. A backup is one
// consistent snapshot taken through SQLite's online backup (serving processes go on reading
// and writing meanwhile); it is written beside its target and renamed into place when whole,
// so a failed or interrupted backup never leaves a file that looks like one.
#pragma once

#include <string>

namespace gameserver {

// Copies the database at `database` to `target`, which must not exist yet. Returns what an
// operator reads; `ok` false when nothing was written.
std::string backupDatabase(const std::string& database, const std::string& target, bool& ok);

// Replaces the database at `database` with the backup `source`, after checking that the backup
// is a whole SQLite database of this server (its tables' versions are there). REQUIRES: no
// server process serves `database` meanwhile (stop the service first): a running one would
// keep answering from what it holds in memory. `ok` false and the database untouched when the
// backup is refused.
std::string restoreDatabase(const std::string& source, const std::string& database, bool& ok);

}  // namespace gameserver
