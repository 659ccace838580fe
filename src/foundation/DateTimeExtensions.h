#pragma once
// Dates as the backend client uses them: UTC points in time with millisecond resolution, the
// conversions from Unix time stamps, and the few fixed text forms the client writes and reads.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

/// A UTC point in time, milliseconds since 1970-01-01 00:00:00 UTC; negative before that. The
/// smallest date is DateTimeExtensions::MinValue() (0001-01-01 00:00:00).
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

class DateTimeExtensions {
public:
    DateTimeExtensions() = delete;

    /// 0001-01-01 00:00:00 UTC, the smallest representable date.
    static DateTime MinValue();

    /// 1970-01-01 00:00:00 UTC plus `timestamp` SECONDS; MinValue() for 0 or less.
    static DateTime FromUnixTimestamp(int32_t timestamp);
    /// 1970-01-01 00:00:00 UTC plus `timestamp` MILLISECONDS; MinValue() for 0 or less. The
    /// backend's "serverTime" goes through this form.
    static DateTime FromUnixTimestamp(int64_t timestamp);

    /// Whole seconds since 1970-01-01 UTC (rounded toward minus infinity).
    static int64_t ToUnixSeconds(DateTime time);

    /// The device's current UTC time: the system clock unless a source is set.
    static DateTime UtcNow();
    /// Replaces the clock read by UtcNow (tests drive it from the engine's manual clock); an
    /// empty function returns to the system clock.
    static void SetUtcNowSource(std::function<DateTime()> source);

    /// Midnight at the start of the day of `time`.
    static DateTime Date(DateTime time);

    /// The invariant general date-time form "MM/dd/yyyy HH:mm:ss", e.g. "03/05/2024 14:07:09".
    static std::string ToGeneralString(DateTime time);
    /// The British-English long date "dd MMMM yyyy", e.g. "05 March 2024" (time of day dropped).
    static std::string ToLongDateString(DateTime time);
    /// Reads a date written as ToLongDateString writes it (day, English month name or its
    /// three-letter abbreviation in any case, four-digit year, separated by spaces), or the
    /// invariant short form "MM/dd/yyyy", each optionally followed by " HH:mm:ss". Returns
    /// nullopt for anything else, including days that do not exist.
    static std::optional<DateTime> Parse(std::string_view text);
};

} // namespace vantor
