/*
 * Checks that date texts in several layouts become the right instant, that malformed ones are
 * refused, and that formatting and differences agree with parsing. Expected instants are built by
 * `at` from calendar fields, independently of the parser. Parsing yields an optional value, so
 * refusal is an empty result and not a special date.
 */
#include "engine/core/date_time.h"

#include <gtest/gtest.h>

#include <date/date.h>

namespace {

using engine::DateTime;
using engine::parseDateTime;

// Builds the instant as midnight UTC of the day plus the time parts. Nothing is validated here, so
// the tables must pass real calendar days.
DateTime at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  return date::sys_days(date::year(y) / date::month(mo) / date::day(d)) + std::chrono::hours(h) +
         std::chrono::minutes(mi) + std::chrono::seconds(s);
}

TEST(ParseDateTime, ReadsTheFormsServersWrite) {
  // Texts without a zone are read as UTC. An offset is subtracted to reach UTC: 11:42:05 at +01:00
  // is 10:42:05, at -0530 it is 17:12:05, and 01:00 at +02 falls on the day before at 23:00.
  // Fractions of a second are dropped. With AM and PM, 12 AM is hour 0, 12:30 pm stays 12:30 and 1
  // PM is 13.
  struct Case {
    const char* text;
    DateTime expected;
  } cases[] = {
      {"2026-12-23 11:42:05", at(2026, 12, 23, 11, 42, 5)},
      {"  2026-12-23 11:42:05\n", at(2026, 12, 23, 11, 42, 5)},
      {"2026-12-23T11:42:05", at(2026, 12, 23, 11, 42, 5)},
      {"2026/12/23 11:42:05", at(2026, 12, 23, 11, 42, 5)},
      {"2026-12-23 11:42", at(2026, 12, 23, 11, 42)},
      {"2026-12-23 11:42:05.250", at(2026, 12, 23, 11, 42, 5)},
      {"2026-12-23T11:42:05.1234567Z", at(2026, 12, 23, 11, 42, 5)},
      {"2026-12-23T11:42:05Z", at(2026, 12, 23, 11, 42, 5)},
      {"2026-12-23 11:42:05 UTC", at(2026, 12, 23, 11, 42, 5)},
      {"2026-12-23T11:42:05+01:00", at(2026, 12, 23, 10, 42, 5)},
      {"2026-12-23T11:42:05-0530", at(2026, 12, 23, 17, 12, 5)},
      {"2026-12-23T01:00:00+02", at(2026, 12, 22, 23)},
      {"2026-12-23 11:42:05 +01:00", at(2026, 12, 23, 10, 42, 5)},
      {"2026-12-23 11:42:05 GMT", at(2026, 12, 23, 11, 42, 5)},
      {"Wed, 23 Dec 2026 11:42:05 GMT", at(2026, 12, 23, 11, 42, 5)},
      {"12/23/2026 11:42:05", at(2026, 12, 23, 11, 42, 5)},
      {"1/5/2026 1:42:05 PM", at(2026, 1, 5, 13, 42, 5)},
      {"1/5/2026 12:00:00 AM", at(2026, 1, 5, 0)},
      {"1/5/2026 12:30:00 pm", at(2026, 1, 5, 12, 30)},
      {"2026-12-23", at(2026, 12, 23)},
      {"12/23/2026", at(2026, 12, 23)},
      {"2024-02-29 00:00:00", at(2024, 2, 29)},
  };
  for (const auto& c : cases) {
    auto parsed = parseDateTime(c.text);
    // Stops the test here on a refusal, because the next line dereferences the result.
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(ParseDateTime, RefusesWhatIsNoDate) {
  // With AM or PM the hour must lie in 1 to 12, so both 13 and 0 are refused, and the marker needs
  // a time before it. Anything left over after a complete date is refused too, not ignored.
  const char* cases[] = {
      "",
      "   ",
      "abc",
      "44",
      "2026-02-30 10:00:00",  // no such day
      "2025-02-29",           // not a leap year
      "2026-13-01",
      "2026-12-23 24:00:00",
      "2026-12-23 11:60:00",
      "2026-12-23 11:42:05 tomorrow",
      "2026-12-23 11:42:05 +01:00 PM",
      "1/5/2026 13:00:00 PM",
      "1/5/2026 0:30:00 AM",
      "1/5/2026 PM",
      "23/12/2026 11:42:05",  // day first: the month comes first
      "Wed, 32 Dec 2026 11:42:05 GMT",
  };
  for (const char* text : cases) EXPECT_FALSE(parseDateTime(text)) << text;
}

TEST(DateTime, FormatReadsBackAndDifferencesCountSeconds) {
  // From 23:59:30 to 00:01:00 is 30 + 60 = 90 seconds, across a year's end. The result is second
  // argument minus first, so swapping them flips the sign.
  DateTime start = at(2026, 12, 31, 23, 59, 30);
  EXPECT_EQ(engine::formatDateTime(start), "2026-12-31 23:59:30");
  EXPECT_EQ(parseDateTime(engine::formatDateTime(start)), start);
  EXPECT_EQ(engine::secondsBetween(start, at(2027, 1, 1, 0, 1)), 90);
  EXPECT_EQ(engine::secondsBetween(at(2027, 1, 1, 0, 1), start), -90);
}

}  // namespace
