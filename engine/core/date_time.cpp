/*
 * Turns date texts into UTC whole seconds by trying known forms until one fits. parseDateTime()
 * first takes off what the forms cannot read, an AM/PM marker and a fraction of a second.
 * parseAny() then joins each base form with each zone ending, and parseWhole() accepts a form only
 * if it uses up the whole text. The 12-hour marker is applied to the result at the end.
 */
#include "engine/core/date_time.h"

#include <date/date.h>

#include <array>
#include <locale>
#include <sstream>

#include "engine/core/text.h"

namespace engine {
namespace {

using Seconds = date::sys_seconds;

constexpr std::array<std::string_view, 8> kDateTimeForms = {
    "%Y-%m-%d %H:%M:%S",     "%Y-%m-%dT%H:%M:%S", "%Y/%m/%d %H:%M:%S", "%m/%d/%Y %H:%M:%S",
    "%Y-%m-%d %H:%M",        "%Y-%m-%dT%H:%M",    "%m/%d/%Y %H:%M",
    "%a, %d %b %Y %H:%M:%S",  // the web's form: "Wed, 23 Dec 2026 11:42:05 GMT"
};
constexpr std::array<std::string_view, 3> kDateForms = {"%Y-%m-%d", "%Y/%m/%d", "%m/%d/%Y"};
// "" for no zone; "%Ez" reads "+01:00", "%z" reads "+0100" and "+01"; either may follow a
// space.
constexpr std::array<std::string_view, 8> kZoneForms = {"",    "Z",  " UTC", " GMT",
                                                        "%Ez", "%z", " %Ez", " %z"};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The whole of `text` in `form`; nothing may be left over.
std::optional<Seconds> parseWhole(std::string_view text, const std::string& form) {
  std::istringstream in{std::string(text)};
  // The classic locale keeps the month and weekday names English whatever the program's global
  // locale is.
  in.imbue(std::locale::classic());
  Seconds time;
  in >> date::parse(form, time);
  // The check for leftovers also tells forms apart: "%Y/%m/%d" reads "12/05/2026" as year 12, May
  // 20 and leaves "26", so it is refused and "%m/%d/%Y" gets its turn.
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  return time;
}

template <std::size_t N>
std::optional<Seconds> parseAny(std::string_view text, const std::array<std::string_view, N>& forms,
                                bool zones) {
  for (std::string_view base : forms) {
    for (std::string_view zone : kZoneForms) {
      // The empty zone comes first in kZoneForms, so without zones each base form is tried once,
      // as it is.
      if (!zones && !zone.empty()) break;
      std::string form(base);
      form += zone;
      if (auto time = parseWhole(text, form)) return time;
    }
  }
  return std::nullopt;
}

// Drops a fraction of a second (".250", ".1234567"): the digits after ":SS.".
std::string withoutFraction(std::string_view text) {
  std::string out(text);
  for (std::size_t dot = out.find('.'); dot != std::string::npos; dot = out.find('.', dot + 1)) {
    auto digit = [&](std::size_t i) { return i < out.size() && out[i] >= '0' && out[i] <= '9'; };
    // The indices are unsigned, so dot < 3 must be tested before dot - 3 is used. "11:42:05.250Z"
    // becomes "11:42:05Z", with the zone kept for the forms.
    if (dot < 3 || out[dot - 3] != ':' || !digit(dot - 2) || !digit(dot - 1) || !digit(dot + 1))
      continue;
    std::size_t end = dot + 1;
    while (digit(end)) ++end;
    out.erase(dot, end - dot);
    break;
  }
  return out;
}

}  // namespace

std::optional<DateTime> parseDateTime(std::string_view text) {
  text = text::trim(text);
  if (text.empty()) return std::nullopt;
  // The clock library's %p depends on the platform's locale data, so a 12-hour clock is read
  // here: "1:42:05 PM" is 13:42:05, "12:00:00 AM" midnight. It takes no zone.
  int halfDay = -1;  // 0 AM, 1 PM
  if (text.size() > 3 && text[text.size() - 3] == ' ') {
    std::string_view marker = text.substr(text.size() - 2);
    if (equalsIgnoringCase(marker, "AM")) halfDay = 0;
    if (equalsIgnoringCase(marker, "PM")) halfDay = 1;
    if (halfDay >= 0) text = text::trim(text.substr(0, text.size() - 3));
  }
  std::string whole = withoutFraction(text);
  std::optional<Seconds> time = parseAny(whole, kDateTimeForms, halfDay < 0);
  // A date alone is tried only without a marker, so "12/23/2026 PM" is unreadable.
  if (!time && halfDay < 0) time = parseAny(whole, kDateForms, true);
  if (!time) return std::nullopt;
  if (halfDay >= 0) {
    auto day = date::floor<date::days>(*time);
    auto hours = std::chrono::duration_cast<std::chrono::hours>(*time - day).count();
    // The forms read a 24-hour clock, so hours such as 0 or 13 get this far and are refused here.
    if (hours < 1 || hours > 12) return std::nullopt;
    // Twelve counts as hour 0 of its half day: 12:30 PM goes to 00:30 here and back to 12:30
    // below.
    if (hours == 12) *time -= std::chrono::hours(12);
    if (halfDay == 1) *time += std::chrono::hours(12);
  }
  return *time;
}

std::int64_t secondsBetween(DateTime from, DateTime to) { return (to - from).count(); }

std::string formatDateTime(DateTime time) { return date::format("%Y-%m-%d %H:%M:%S", time); }

}  // namespace engine
