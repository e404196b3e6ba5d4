/*
 * Copies the shared table's answer into a string the caller owns.
 */
#include "client/server/country_names.h"

namespace quorlin::Utils {

std::string GetCountryNameFromAbbr(std::string_view countryAbbr) {
  return std::string(protocol::countryName(countryAbbr));
}

}  // namespace quorlin::Utils
