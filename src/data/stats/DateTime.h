#pragma once
// A calendar date and time as a count of 100-nanosecond ticks since 0001-01-01 00:00:00, the form
// in which date stats are kept and stored.
#include <cstdint>
#include <optional>
#include <string>

namespace stompix {

struct DateTime {
    /// 0001-01-01 00:00:00.
    static constexpr int64_t MinTicks = 0;
    /// 9999-12-31 23:59:59.9999999.
    static constexpr int64_t MaxTicks = 3155378975999999999LL;
    static constexpr int64_t TicksPerSecond = 10000000LL;
    static constexpr int64_t TicksPerDay = 86400LL * TicksPerSecond;

    int64_t Ticks = 0;

    /// A date at the calendar values given (no range check beyond the calendar's own).
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    /// The date of a tick count, nullopt outside [MinTicks, MaxTicks].
    static std::optional<DateTime> FromTicks(int64_t ticks);
    /// Reads the packed 64-bit form (tick count in the low 62 bits, a two-bit kind above it);
    /// nullopt when the ticks are outside the valid range.
    static std::optional<DateTime> FromBinary(int64_t packed);

    /// The invariant culture's general form, "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;

    bool operator==(const DateTime&) const = default;
};

} // namespace stompix
