/*
 * Parses, formats and cuts text without consulting the locale. The number parsers trim first, then
 * require the whole remainder to be a number, and report failure as nullopt. The string helpers
 * work on bytes, so the white space, digits and separators they look for are single chars.
 */
#include "engine/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace engine::text {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <class Int>
std::optional<Int> parseInteger(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate negatively so that the minimum value parses too.
  Int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    Int digit = c - '0';
    // Tests whether the next step would pass the minimum, before it can overflow. For int32 with
    // value -214748364, digit 8 gives the bound -214748364 and passes, reaching -2147483648; digit
    // 9 gives -214748363 and is refused.
    if (value < (std::numeric_limits<Int>::min() + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The minimum has no positive counterpart, so "2147483648" fails as an int32 while
    // "-2147483648" parses.
    if (value == std::numeric_limits<Int>::min()) return std::nullopt;
    value = -value;
  }
  return value;
}

}  // namespace

std::optional<std::int32_t> parseInt(std::string_view text) {
  return parseInteger<std::int32_t>(text);
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
  return parseInteger<std::int64_t>(text);
}

std::optional<double> parseDouble(std::string_view text) {
  text = trim(text);
  // from_chars takes a "-" but no "+"; dropping a "+" must not let "+-5" through.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing end refuses leftovers such as "1.5x"; the finite test refuses "inf" and "nan", which
  // from_chars accepts.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string toText(std::int64_t value) { return fmt::format("{}", value); }

std::string formatFixed(double value, int decimals) {
  return fmt::format("{:.{}f}", value, decimals < 0 ? 0 : decimals);
}

std::string formatShortest(double value) { return fmt::format("{}", value); }

std::string pad(std::int64_t value, int digits) {
  // The magnitude as unsigned: negating the smallest int64 would overflow.
  auto magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The sign is written outside the padded width, so pad(-5) gives "-05", three characters.
  return fmt::format("{}{:0{}}", value < 0 ? "-" : "", magnitude, digits < 1 ? 1 : digits);
}

std::string formatClock(double seconds) {
  // NaN and negatives show 0; a count beyond any real countdown shows the largest one.
  constexpr double kLargest = 1e15;
  // Clamped before the cast, as converting a double outside the int64 range is undefined.
  // Fractions are dropped: 3725.9 becomes 3725 and shows "1:02:05", and 59.9 shows "00:59".
  auto total = static_cast<std::int64_t>(seconds > 0 ? std::floor(std::min(seconds, kLargest)) : 0);
  std::int64_t h = total / 3600, m = (total / 60) % 60, s = total % 60;
  if (h > 0) return fmt::format("{}:{:02}:{:02}", h, m, s);
  return fmt::format("{:02}:{:02}", m, s);
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // The rest after the last separator is added even when empty, so "a," gives "a" and "", and
      // the result has at least one piece.
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // No separator before the first piece, so join undoes split for the same separator.
    if (i) out += separator;
    out += pieces[i];
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // The result points into the caller's characters and is valid only as long as they are.
  return text;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern matches everywhere, so the loop below would not advance properly.
  if (from.empty()) return;
  // Searching on after the inserted text lets "a" to "aa" end: "aa" becomes "aaaa".
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a shorter text, which then compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a shorter text.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace engine::text
