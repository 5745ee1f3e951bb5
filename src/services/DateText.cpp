/*
 * Turns time points into fixed-width UTC+8 texts and back, and counts full days between two of
 * them. The offset is added when writing and taken off when reading, so a text read back gives the
 * original time cut to the second.
 */
#include "services/DateText.h"

#include <cstdio>

namespace datetext {
namespace {

constexpr auto kOffset = std::chrono::hours(8);

// Digits at s[at, at+n) as a number, or -1.
int Digits(std::string_view s, size_t at, size_t n) {
    // Does no length check of its own; ParseUtc8 has already made sure of 19 characters.
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace

std::string FormatUtc8(TimePoint utc) {
    using namespace std::chrono;
    // 20:00 UTC on 1 January becomes 04:00:00 on 2 January. Rounding down keeps the time of day
    // non-negative before 1970 too.
    const auto local = floor<seconds>(utc + kOffset);
    const auto day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss hms{local - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                  int(hms.seconds().count()));
    return buf;
}

std::optional<TimePoint> ParseUtc8(std::string_view s) {
    using namespace std::chrono;
    // yyyy-MM-dd HH:mm:ss
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    const int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
    const int h = Digits(s, 11, 2), mi = Digits(s, 14, 2), se = Digits(s, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || se < 0 || h > 23 || mi > 59 || se > 59) return std::nullopt;
    const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // Catches month 13 or 30 February, which the digit checks let through.
    if (!ymd.ok()) return std::nullopt;
    const auto local = sys_days{ymd} + hours{h} + minutes{mi} + seconds{se};
    return TimePoint{local - kOffset};
}

int64_t WholeDays(TimePoint from, TimePoint to) {
    if (to <= from) return 0;
    // Counts elapsed time, not calendar dates: 23:00 to 01:00 gives 0, and 47 h 59 min gives 47 /
    // 24 = 1.
    return std::chrono::duration_cast<std::chrono::hours>(to - from).count() / 24;
}

}  // namespace datetext
