/*
 * Checks the text helpers: strict number parsing, splitting and joining, and number and clock
 * formatting. The parsers give an empty optional for anything that is not wholly a number, so `{}`
 * in a table means refusal and is distinct from a parsed 0.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::text::parseInt;

TEST(ParseInt, AcceptsOnlyDecimalIntegersWithOptionalSpaceAndSign) {
  // Leading zeros stay decimal, so "007" is 7. Both 32-bit limits are accepted and one step beyond
  // each is refused instead of wrapping; the row of twenty nines would overflow even 64 bits.
  struct Case {
    const char* text;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"44", 44},
      {" 44\n", 44},
      {"+7", 7},
      {"-12", -12},
      {"0", 0},
      {"007", 7},
      {"44.0", {}},
      {"abc", {}},
      {"", {}},
      {" ", {}},
      {"+", {}},
      {"4 4", {}},
      {"0x10", {}},
      {"1e3", {}},
      {"--1", {}},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SplitJoin, KeepEmptyPiecesAndRoundTrip) {
  using engine::text::join;
  using engine::text::split;
  EXPECT_EQ(split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  // There is always one piece more than there are separators, so an empty text gives one empty
  // piece. That is what lets `join` restore the input: "1/2//3" splits into "1", "2", "" and "3".
  EXPECT_EQ(split("", ','), (std::vector<std::string>{""}));
  EXPECT_EQ(split(",a,", ','), (std::vector<std::string>{"", "a", ""}));
  for (const char* s : {"1/2//3", "", "/", "x"}) EXPECT_EQ(join(split(s, '/'), "/"), s);
}

TEST(Formatting, IsInvariantAndPadded) {
  using namespace engine::text;
  // The width defaults to 2 and is a minimum, so longer numbers are not cut.
  EXPECT_EQ(pad(5), "05");
  EXPECT_EQ(pad(123), "123");
  EXPECT_EQ(pad(7, 3), "007");
  EXPECT_EQ(formatFixed(2.5, 2), "2.50");
  EXPECT_EQ(formatShortest(0.1), "0.1");
  // 65 is 1 × 60 + 5. Hours appear only when needed: 3725 is 3600 + 2 × 60 + 5.
  EXPECT_EQ(formatClock(65), "01:05");
  EXPECT_EQ(formatClock(3725), "1:02:05");
  EXPECT_EQ(formatClock(-3), "00:00");
  EXPECT_EQ(formatClock(std::nan("")), "00:00");
  // Huge values are held to a common limit, since 1e300 does not fit in any integer type.
  EXPECT_EQ(formatClock(1e300), formatClock(1e15));
}

TEST(Pad, WritesTheSignBeforeTheZeros) {
  // `digits` counts digits without the sign, so -5 at width 2 takes three characters. The lowest
  // 64-bit value is here because its magnitude has no positive counterpart in that type, so simply
  // negating it would overflow.
  struct Case {
    std::int64_t value;
    int digits;
    const char* expected;
  } cases[] = {
      {5, 2, "05"},
      {-5, 2, "-05"},
      {0, 2, "00"},
      {123, 2, "123"},
      {7, 0, "7"},
      {-7, 3, "-007"},
      {std::numeric_limits<std::int64_t>::min(), 2, "-9223372036854775808"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::text::pad(c.value, c.digits), c.expected) << c.value;
}

TEST(ParseDouble, AcceptsOneOptionalSignAndADotAsSeparator) {
  // A comma is no decimal separator, and the words "inf" and "nan" are refused, so an accepted
  // text is always written in digits.
  struct Case {
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {" 1.25 ", 1.25}, {"+1.5", 1.5}, {"-0.5", -0.5}, {"3", 3.0},     {"1,25", {}},
      {"+-5", {}},      {"-+5", {}},   {"--5", {}},    {"++5", {}},    {"+", {}},
      {"", {}},         {"inf", {}},   {"nan", {}},    {"1.5abc", {}}, {"1 .5", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::text::parseDouble(c.text), c.expected) << c.text;
}
