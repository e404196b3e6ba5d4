// The countries the game knows: the ISO 3166-1 two-letter codes in the order of their
// English names, and the name shown for each (the short English name without bracketed
// qualifiers, with the game's own spelling for a few). Both sides use it: the client names
// the rows of the country ladder with it, the server only assigns an account a country it
// lists. Two codes can share a name ("CG" and "CD" are both "Congo").
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace protocol {

inline constexpr std::size_t kCountryCount = 249;

// Entry i of the first is a code, entry i of the second its name.
extern const std::array<std::string_view, kCountryCount> kCountryCodes;
extern const std::array<std::string_view, kCountryCount> kCountryNames;

// The name of the last row whose code equals `code` exactly (case-sensitive), or "Unknown".
std::string_view countryName(std::string_view code);
// True when `code` is one of the codes (case-sensitive).
bool isCountryCode(std::string_view code);

}  // namespace protocol
