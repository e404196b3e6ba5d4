#include "client/server/version_check.h"

#include "client/server/build_info.h"
#include "engine/core/text.h"

namespace quorlin::server {

std::optional<std::int32_t> parseServerVersion(std::string_view answer) {
  // A "." would become "," and no integer holds a ",": such texts are unreadable.
  if (answer.find('.') != std::string_view::npos || answer.find(',') != std::string_view::npos)
    return std::nullopt;
  return engine::text::parseInt(answer);
}

VersionVerdict checkServerVersion(std::string_view answer) {
  std::optional<std::int32_t> lowest = parseServerVersion(answer);
  if (!lowest) return VersionVerdict::unreadable;
  return Utils::SERVER_VERSION >= *lowest ? VersionVerdict::accepted : VersionVerdict::tooOld;
}

}  // namespace quorlin::server
