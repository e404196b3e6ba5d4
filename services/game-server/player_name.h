// Player names as the server accepts and compares them. A name is what the client's name
// check lets through: letters of any script and digits, with the combining marks that build
// accented letters. Everything a reader cannot see or that reorders text (control and format
// characters such as U+202E, U+200B, U+FEFF, line and paragraph separators, spaces, default
// ignorable code points, unassigned and private-use code points) is refused, so nobody can
// look like another player on a ladder.
#pragma once

#include <string>
#include <string_view>

namespace gameserver {

// 1..32 bytes of valid UTF-8, every code point a letter, a digit or a combining mark after a
// base character, and no ASCII character other than a letter or a digit (no separator of a
// record or a request can appear). False for anything else; never throws.
bool isPlayerName(std::string_view name);

// The form under which names are unique: case folded and NFC normalised, so "Zoë" written
// with a precomposed "ë" or with "e" and a combining diaeresis, and "ZOË", are one name.
// Invalid UTF-8 (only in names stored before these rules) falls back to ASCII lower case.
std::string nameKey(std::string_view name);

}  // namespace gameserver
