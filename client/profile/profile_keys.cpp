/*
 * Builds numbered achievement keys and looks up a key's table row by linear search, folding
 * numbered names into their shared row.
 */
#include "client/profile/profile_keys.h"

#include "engine/core/text.h"

namespace quorlin::profile {

namespace keys {

NumberedIntKey achievement(int n) {
  return {std::string(achievementPrefix) + engine::text::toText(n), 0};
}

}  // namespace keys

const KeyEntry* findKey(std::string_view name) {
  for (const KeyEntry& entry : kProfileKeys)
    if (entry.name == name) return &entry;
  // "ac_" followed by a decimal number is an achievement key.
  if (engine::text::startsWith(name, keys::achievementPrefix)) {
    std::string_view number = name.substr(keys::achievementPrefix.size());
    bool digits =
        !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
    // "ac_17" searches again for "ac_", which the table holds, so the recursion ends after one
    // step.
    if (digits) return findKey(keys::achievementPrefix);
  }
  return nullptr;
}

}  // namespace quorlin::profile
