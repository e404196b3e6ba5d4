// Player names: the check a typed name must pass before registration, and the form the name
// is stored in. Letters are those of any script (Unicode letter categories, through
// utf8proc); case changes work on code points, not bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlin::Utils {

// The longest name and mail address, in bytes, that the game server stores; the login
// screen's fields hold at most 10 letters (3 bytes each at most for the letters of every
// living script) and 100 characters.
inline constexpr std::size_t kMaxNameBytes = 32;
inline constexpr std::size_t kMaxMailBytes = 100;

// True when `word` is valid UTF-8, not empty, every code point is a letter or a decimal
// digit, and its lower-case form contains no entry of the offensive-word list
// (assets/words/offensive_words.txt) as a substring. Logs "No Bad Word nor space" on
// success and "Bad Word - " + the entry on a hit.
bool isWordNotBad(std::string_view word);

// The text lower-cased, then with its first code point upper-cased ("jOHN" -> "John").
// Invalid UTF-8 is returned unchanged.
std::string ToTitleCase(std::string_view text);

// Unicode lower case of UTF-8 text ("JOSÉ@Mail.ES" -> "josé@mail.es"). Invalid UTF-8 is
// returned unchanged.
std::string toLowerText(std::string_view text);

}  // namespace quorlin::Utils

namespace quorlin::server {

// The offensive-word list: one lower-case entry per line, empty lines skipped. Read once
// from the resource "words/offensive_words" of the current App (tests may set that text);
// a missing list is logged as an error and counts as empty.
const std::vector<std::string>& offensiveWords();
// Forgets the list read (tests that change the resource).
void resetOffensiveWords();

}  // namespace quorlin::server
