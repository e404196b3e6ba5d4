// Whole-file reads and crash-safe whole-file writes for the services that keep a file in the
// data directory (preference store, local notifications, push identity).
//
// A write goes to a temporary file beside the target, is fsync'ed, renamed over the target
// and the directory is fsync'ed, so after a crash at any moment the target holds either the
// old or the new contents, never a mix. A file that cannot be read is moved aside so that its
// owner can start from defaults without losing the evidence.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct FileRead {
  enum class Status { ok, missing, failed };
  Status status = Status::missing;
  std::string text;   // the contents when ok
  std::string error;  // why, when failed
};

// Reads the whole of `file`. A file that does not exist is `missing`, not a failure.
FileRead readWholeFile(const std::filesystem::path& file);

// Replaces `file` with `contents` (temporary file file + ".tmp", fsync, rename, fsync of the
// directory), creating the directory when needed. Returns an empty text on success, else the
// reason; on failure the earlier contents of `file` are untouched and the temporary file is
// removed.
std::string writeFileAtomically(const std::filesystem::path& file, std::string_view contents);

// Renames an unreadable `file` to file + ".broken" (replacing an older one). Returns the new
// path, or an empty path when the rename failed too.
std::filesystem::path moveAside(const std::filesystem::path& file);

}  // namespace engine
