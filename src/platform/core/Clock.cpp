// Clock.cpp — calendar parsing and formatting with the standard library's calendar types.
#include "platform/core/Clock.h"

#include <charconv>  // Required for: std::from_chars()
#include <cstdio>    // Required for: std::snprintf()
#include <ctime>     // Required for: localtime_r()

namespace mv {

// Local calendar time is held as a time point without a zone, and converted to and from text of
// the form 2024-05-01T09:30:00. The constructor reads the system clock once and adds the zone's
// offset from UTC in seconds, so the base is already local time. Parsing and formatting apply no
// zone at all, so text written by one reads back the same in the other, to the second.
Clock::Clock() {
  const auto sys = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(sys);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto offset = std::chrono::seconds(tm.tm_gmtoff);
  base_ = LocalTime(std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch() + offset));
}

std::optional<Clock::LocalTime> Clock::parse(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' ||
      s[16] != ':')
    return std::nullopt;
  // All len characters must be used up: "1a" stops after one digit and is refused.
  auto num = [&](std::size_t pos, std::size_t len, int& out) {
    auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
    return r.ec == std::errc{} && r.ptr == s.data() + pos + len;
  };
  int y, mo, d, h, mi, se;
  if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) ||
      !num(17, 2, se))
    return std::nullopt;
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() knows month lengths and leap years, so 2023-02-29 fails and 2024-02-29 passes.
  if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  const auto days = local_days{ymd};
  return LocalTime(days + hours{h} + minutes{mi} + seconds{se});
}

std::string Clock::format(LocalTime t) {
  using namespace std::chrono;
  // Rounds down, not towards zero, so half a second before 1970 gives 1969-12-31T23:59:59.
  const auto secs = floor<seconds>(t);
  const auto days = floor<std::chrono::days>(secs);
  const year_month_day ymd{days};
  const hh_mm_ss hms{secs - days};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                static_cast<long>(hms.seconds().count()));
  return buf;
}

}  // namespace mv
