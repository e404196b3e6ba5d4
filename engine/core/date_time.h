// Date-times in the texts the game server sends (the daily deal's start, a tournament's start,
// a season's end, the server's own clock), read with one general parser so that screens
// compare them without caring about the form.
//
// Accepted, with white space around ignored:
//   "2026-12-23 11:42:05", "2026-12-23T11:42:05", "2026/12/23 11:42:05", seconds optional
//   ("2026-12-23 11:42") and a fraction of a second dropped ("11:42:05.250");
//   "12/23/2026 11:42:05" and "12/23/2026 1:42:05 PM" (month first, the invariant form;
//   the 12-hour form takes no zone);
//   a date alone ("2026-12-23", "12/23/2026") is midnight;
//   the web's form "Wed, 23 Dec 2026 11:42:05 GMT";
//   a trailing "Z", "UTC", "GMT" or offset ("+01:00", "+0100", "-05", after a space or not)
//   turns the time into UTC;
//   without one the time is taken as UTC.
// Anything else (an impossible day or hour, text left over, an empty text) gives nullopt:
// the caller decides what an unreadable date means.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using DateTime = std::chrono::sys_seconds;

std::optional<DateTime> parseDateTime(std::string_view text);

// Whole seconds from `from` to `to` (negative when `to` is earlier).
std::int64_t secondsBetween(DateTime from, DateTime to);

// "2026-12-23 11:42:05", the form the game server writes; parseDateTime reads it back.
std::string formatDateTime(DateTime time);

}  // namespace engine
