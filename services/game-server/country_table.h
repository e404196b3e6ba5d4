// The country of a network address, for the country ladder: no request of the client names
// a country, so the server takes it from the address an account registers (or moves its
// device) from. The table is an operator's file of address ranges, one per line,
// "first,last,CC" with IPv4 or IPv6 addresses and an ISO 3166-1 two-letter code (the layout
// of the common free IP-to-country lists); empty lines and lines starting with "#" are
// skipped, and so are ranges whose code is not one of the game's countries
// (protocol/country_names.h). load() refuses a file with a malformed line or overlapping ranges,
// naming the line; lookup() answers "" for an address outside every range or not an address at all.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gameserver {

class CountryTable {
 public:
  CountryTable() = default;  // empty: every lookup answers ""

  static std::optional<CountryTable> load(const std::string& path, std::string* error);
  // Same as load() for the text of such a file; `name` only names it in errors.
  static std::optional<CountryTable> parse(std::string_view text, const std::string& name,
                                           std::string* error);

  // The upper-case code of the range holding `address` ("1.2.3.4", "2001:db8::1",
  // "::ffff:1.2.3.4"), or "".
  std::string lookup(std::string_view address) const;
  std::size_t size() const { return ranges_.size(); }

 private:
  using Address = std::array<unsigned char, 16>;  // IPv6; IPv4 as ::ffff:a.b.c.d
  struct Range {
    Address first, last;
    std::array<char, 2> code;
  };
  static std::optional<Address> parseAddress(std::string_view text);

  std::vector<Range> ranges_;  // sorted by first, not overlapping
};

}  // namespace gameserver
