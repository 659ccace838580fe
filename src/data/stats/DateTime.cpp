/*
 * Converts between calendar fields and ticks by way of a whole-day count, with the time of day
 * added or split off separately. Both day conversions must use the same epoch shift, or dates
 * would not survive a round trip.
 */
#include "data/stats/DateTime.h"

#include <cstdio>

namespace stompix {

namespace {
// Days since 0001-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms,
// shifted from the 1970 epoch).
constexpr int64_t kDaysTo1970 = 719162;

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as months of the previous year, which puts the leap day last.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: 1 March gives 0 and 1 January gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 0001-01-01, era is 0 and doe is 306, so 306 - 719468 + 719162 = 0.
    return era * 146097 + doe - 719468 + kDaysTo1970;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    const int64_t z = days - kDaysTo1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}
} // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, month, day);
    return DateTime{days * TicksPerDay + (hour * 3600LL + minute * 60LL + second) * TicksPerSecond};
}

std::optional<DateTime> DateTime::FromTicks(int64_t ticks) {
    if (ticks < MinTicks || ticks > MaxTicks) {
        return std::nullopt;
    }
    return DateTime{ticks};
}

std::optional<DateTime> DateTime::FromBinary(int64_t packed) {
    // The mask clears the two kind bits, leaving only the ticks to be range-checked.
    return FromTicks(static_cast<int64_t>(static_cast<uint64_t>(packed) & 0x3FFFFFFFFFFFFFFFull));
}

std::string DateTime::ToString() const {
    // DateStat::Restore does not clamp, so out-of-range ticks can get here; they are printed raw.
    if (Ticks < MinTicks || Ticks > MaxTicks) {
        return std::to_string(Ticks) + " ticks";
    }
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(Ticks / TicksPerDay, year, month, day);
    // Integer division drops fractions of a second.
    const int64_t seconds = (Ticks % TicksPerDay) / TicksPerSecond;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year,
                  static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return buffer;
}

} // namespace stompix
