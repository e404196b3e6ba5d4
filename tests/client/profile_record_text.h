// A profile record as the server's login answer writes it, for client tests: the given
// fields over a record of "0"s whose two push identifiers (fields 29 and 30) are empty.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/server/profile_record.h"
#include "engine/core/text.h"

namespace quorlin::testing {

inline std::string profileRecordText(const std::map<int, std::string>& fields) {
  std::vector<std::string> f(profile::ProfileRecord::kFieldCount, "0");
  f[29] = f[30] = "";
  for (const auto& [i, v] : fields) f[i] = v;
  return engine::text::join(f, "/");
}

}  // namespace quorlin::testing
