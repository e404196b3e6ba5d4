#include "services/game-server/player_name.h"

#include <utf8proc.h>

#include <cstdlib>

#include "services/game-server/validation.h"

namespace gameserver {
namespace {

bool isAsciiAlnum(utf8proc_int32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters, digits and combining marks; the categories of the client's "letter or digit"
// test plus the marks a decomposed accented letter is made of.
bool isNameCategory(utf8proc_category_t category, bool first) {
  switch (category) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
      return !first;  // a mark needs a base to sit on
    default:
      return false;
  }
}

}  // namespace

bool isPlayerName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(name.data());
  auto left = static_cast<utf8proc_ssize_t>(name.size());
  bool first = true;
  while (left > 0) {
    utf8proc_int32_t c = 0;
    utf8proc_ssize_t used = utf8proc_iterate(bytes, left, &c);
    if (used <= 0) return false;  // malformed, overlong, surrogate or cut sequence
    if (c < 0x80 && !isAsciiAlnum(c)) return false;
    const utf8proc_property_t* property = utf8proc_get_property(c);
    // Default ignorable code points (U+034F, U+115F, U+3164, ...) are letters or marks by
    // category in places, yet draw nothing.
    if (property->ignorable || !isNameCategory(utf8proc_category(c), first)) return false;
    first = false;
    bytes += used;
    left -= used;
  }
  return true;
}

std::string nameKey(std::string_view name) {
  utf8proc_uint8_t* mapped = nullptr;
  utf8proc_ssize_t length = utf8proc_map(
      reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
      static_cast<utf8proc_ssize_t>(name.size()), &mapped,
      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
  if (length < 0) return asciiLower(name);
  std::string key(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
  std::free(mapped);
  return key;
}

}  // namespace gameserver
