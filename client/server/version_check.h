// The server's version text ("/quorlin_php/version_int.txt"): the lowest client version
// number the server accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorlin::server {

// The number of a version text: every "." counts as "," and the text must then be a
// decimal integer with optional white space around it and an optional sign ("44",
// " 44\n", "+43"). Nullopt for anything else ("44.0", "4,4", "abc", "").
std::optional<std::int32_t> parseServerVersion(std::string_view answer);

enum class VersionVerdict { accepted, tooOld, unreadable };

// Whether this client (Utils::SERVER_VERSION) may play against a server whose version text
// is `answer`.
VersionVerdict checkServerVersion(std::string_view answer);

}  // namespace quorlin::server
