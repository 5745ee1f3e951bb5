#pragma once
// Date texts of the analytics day counters: "yyyy-MM-dd HH:mm:ss" in UTC+8, written and read
// by this code alone, so a change of the machine's locale never makes them unreadable.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace datetext {

using TimePoint = std::chrono::system_clock::time_point;

// The UTC time `utc` as a UTC+8 wall-clock text.
std::string FormatUtc8(TimePoint utc);
// The UTC time of a text written by FormatUtc8; nothing when it does not have that shape
// or names an impossible date.
std::optional<TimePoint> ParseUtc8(std::string_view text);
// Completed 24-hour periods from `from` to `to`, truncated; 0 when `to` is earlier.
int64_t WholeDays(TimePoint from, TimePoint to);

}  // namespace datetext
