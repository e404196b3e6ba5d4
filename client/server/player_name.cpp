/*
 * Checks player names and changes their case by Unicode code point rather than by byte. codePoints
 * decodes the text for the public functions and append encodes results back to UTF-8. On invalid
 * UTF-8 the case functions return the text unchanged, while isWordNotBad refuses it. The offensive
 * words are read on first use and kept in wordList until resetOffensiveWords drops them.
 */
#include "client/server/player_name.h"

#include <utf8proc.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/resources.h"

namespace quorlin {
namespace {

// The code points of UTF-8 text; nullopt when it is not valid UTF-8.
std::optional<std::vector<utf8proc_int32_t>> codePoints(std::string_view text) {
  std::vector<utf8proc_int32_t> points;
  auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t c;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
    // A negative n reports malformed bytes; stopping at 0 as well keeps the loop from standing
    // still.
    if (n <= 0) return std::nullopt;
    points.push_back(c);
    p += n;
    left -= n;
  }
  return points;
}

void append(std::string& out, utf8proc_int32_t c) {
  utf8proc_uint8_t bytes[4];
  utf8proc_ssize_t n = utf8proc_encode_char(c, bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

// Combining marks are not in the list, so an accented letter passes as one precomposed code point
// but not as a base letter followed by a separate accent.
bool isLetterOrDigit(utf8proc_int32_t c) {
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
      return true;
    default:
      return false;
  }
}

std::optional<std::vector<std::string>> wordList;

}  // namespace

namespace server {

const std::vector<std::string>& offensiveWords() {
  // The caller gets a reference into wordList, which must not be used after resetOffensiveWords.
  if (wordList) return *wordList;
  // Created before the resource is read, so a missing list is remembered as empty and the error is
  // logged once, not at each check.
  wordList.emplace();
  std::optional<std::string> text = engine::resources().text("words/offensive_words");
  if (!text) {
    engine::log::error("The offensive-word list is missing: names are checked for letters only");
    return *wordList;
  }
  for (const std::string& line : engine::text::split(*text, '\n')) {
    std::string_view entry = engine::text::trim(line);
    // An empty entry would be found in any name and refuse them all, so blank lines are skipped.
    // Entries keep their case, and since they are compared with a lowercased name, only lowercase
    // ones can match.
    if (!entry.empty()) wordList->emplace_back(entry);
  }
  return *wordList;
}

void resetOffensiveWords() { wordList.reset(); }

}  // namespace server

namespace Utils {

std::string toLowerText(std::string_view text) {
  auto points = codePoints(text);
  if (!points) return std::string(text);
  std::string out;
  for (utf8proc_int32_t c : *points) append(out, utf8proc_tolower(c));
  return out;
}

std::string ToTitleCase(std::string_view text) {
  auto points = codePoints(text);
  if (!points) return std::string(text);
  std::string out;
  for (std::size_t i = 0; i < points->size(); ++i) {
    // Everything is lowered first and only the very first code point raised, so "aNNA mARIA"
    // becomes "Anna maria".
    utf8proc_int32_t lower = utf8proc_tolower((*points)[i]);
    append(out, i == 0 ? utf8proc_toupper(lower) : lower);
  }
  return out;
}

bool isWordNotBad(std::string_view word) {
  auto points = codePoints(word);
  if (!points || points->empty()) return false;
  for (utf8proc_int32_t c : *points)
    if (!isLetterOrDigit(c)) return false;
  const std::string lower = toLowerText(word);
  // An entry counts anywhere inside the name, not only as a whole word.
  for (const std::string& entry : server::offensiveWords())
    if (lower.find(entry) != std::string::npos) {
      engine::log::info("Bad Word - {}", entry);
      return false;
    }
  engine::log::info("No Bad Word nor space");
  return true;
}

}  // namespace Utils
}  // namespace quorlin
