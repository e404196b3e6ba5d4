#include "services/game-server/country_table.h"

#include <arpa/inet.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "protocol/country_names.h"

namespace gameserver {
namespace {

std::string_view trimmed(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\"");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t\r\"");
  return text.substr(first, last - first + 1);
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<CountryTable::Address> CountryTable::parseAddress(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  std::string zeroEnded(text);
  Address a{};
  in_addr v4{};
  if (inet_pton(AF_INET, zeroEnded.c_str(), &v4) == 1) {
    a[10] = a[11] = 0xFF;
    std::copy_n(reinterpret_cast<const unsigned char*>(&v4), 4, a.begin() + 12);
    return a;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, zeroEnded.c_str(), &v6) == 1) {
    std::copy_n(reinterpret_cast<const unsigned char*>(&v6), 16, a.begin());
    return a;
  }
  return std::nullopt;
}

std::optional<CountryTable> CountryTable::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = "cannot read the country table " + path, std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), path, error);
}

std::optional<CountryTable> CountryTable::parse(std::string_view text, const std::string& name,
                                                std::string* error) {
  CountryTable table;
  int lineNumber = 0;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    auto bad = [&] {
      *error = name + ":" + std::to_string(lineNumber) + ": expected first,last,CC";
      return std::nullopt;
    };
    auto comma1 = line.find(',');
    auto comma2 = comma1 == std::string_view::npos ? comma1 : line.find(',', comma1 + 1);
    if (comma2 == std::string_view::npos || line.find(',', comma2 + 1) != std::string_view::npos)
      return bad();
    auto first = parseAddress(trimmed(line.substr(0, comma1)));
    auto last = parseAddress(trimmed(line.substr(comma1 + 1, comma2 - comma1 - 1)));
    std::string_view code = trimmed(line.substr(comma2 + 1));
    if (!first || !last || *last < *first || code.size() != 2 || !isLetter(code[0]) ||
        !isLetter(code[1]))
      return bad();
    const std::array<char, 2> upperCode{upper(code[0]), upper(code[1])};
    // Ranges of codes the game cannot name (reserved codes such as "ZZ" or "EU" in some
    // lists) are left out: their addresses get no country, like any address outside the file.
    if (!protocol::isCountryCode(std::string_view(upperCode.data(), 2))) continue;
    table.ranges_.push_back(Range{*first, *last, upperCode});
  }
  std::sort(table.ranges_.begin(), table.ranges_.end(),
            [](const Range& a, const Range& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < table.ranges_.size(); ++i)
    if (!(table.ranges_[i - 1].last < table.ranges_[i].first))
      return *error = name + ": address ranges overlap", std::nullopt;
  return table;
}

std::string CountryTable::lookup(std::string_view address) const {
  auto a = parseAddress(address);
  if (!a) return "";
  // The last range starting at or before the address is the only one that may hold it.
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), *a,
                                [](const Address& x, const Range& r) { return x < r.first; });
  if (after == ranges_.begin()) return "";
  const Range& r = *(after - 1);
  if (r.last < *a) return "";
  return std::string(r.code.data(), 2);
}

}  // namespace gameserver
