// The country table of the country ladder: codes and names as two parallel lists, shared
// with the server (protocol/country_names.h).
#pragma once

#include <string>
#include <string_view>

#include "protocol/country_names.h"

namespace quorlin::Utils {

inline constexpr const auto& abbrNameList = protocol::kCountryCodes;
inline constexpr const auto& countryNameList = protocol::kCountryNames;

// The name of the country whose code equals `countryAbbr` exactly (case-sensitive; the last
// such row when several match), or "Unknown".
std::string GetCountryNameFromAbbr(std::string_view countryAbbr);

}  // namespace quorlin::Utils
