// Text helpers shared by every subsystem: strict integer parsing, invariant number
// formatting, split and join that keep empty pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Parses a decimal int32: optional leading and trailing white space, an optional "+" or "-",
// then one or more ASCII digits. Anything else, or a value outside int32, gives nullopt.
//   "44" -> 44, " 44\n" -> 44, "+7" -> 7, "44.0" -> nullopt, "abc" -> nullopt, "" -> nullopt.
std::optional<std::int32_t> parseInt(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);
// Decimal number with "." as separator, same white space rules; nullopt on anything else.
std::optional<double> parseDouble(std::string_view text);

// Decimal text of a number, independent of the locale ("1.5", "-3").
std::string toText(std::int64_t value);
// Fixed decimals with "." as separator: formatFixed(2.5, 2) == "2.50".
std::string formatFixed(double value, int decimals);
// Shortest round-trip text of a float with "." as separator ("0.1", "3").
std::string formatShortest(double value);

// Zero-padded to at least `digits` digits, the "{0:00}" of the screens: pad(5) == "05".
std::string pad(std::int64_t value, int digits = 2);
// "h:mm:ss" above an hour, else "mm:ss"; negative seconds count as 0.
std::string formatClock(double seconds);

// Splits on `separator`, keeping empty pieces: split("a,,b", ',') == {"a", "", "b"},
// split("", ',') == {""}.
std::vector<std::string> split(std::string_view text, char separator);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

// The value of one hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
int hexDigit(char c);

std::string_view trim(std::string_view text);
bool startsWith(std::string_view text, std::string_view prefix);
// Replaces every `from` (not empty) in `text` by `to`, left to right, never inside an inserted
// `to`.
void replaceAll(std::string& text, std::string_view from, std::string_view to);
bool endsWith(std::string_view text, std::string_view suffix);

}  // namespace engine::text
