/*
 * Converts between millisecond UTC time points, Unix counts and two fixed text forms with the
 * std::chrono calendar types. Splitting a time into day and time of day goes through floor, so
 * dates before 1970 break at midnight just as later ones do. Parsing is one left-to-right pass:
 * small helpers share a position, move it only over what they accept, and the collected fields are
 * checked together before a date is built. The one piece of mutable state is a replaceable clock
 * function, consulted first when the current time is asked for.
 */
#include "foundation/DateTimeExtensions.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace vantor {

namespace {

using namespace std::chrono;

// A function-local static is built on first use, so a source can be set even while other static
// objects are still being constructed.
std::function<DateTime()>& NowSource() {
    static std::function<DateTime()> source;
    return source;
}

// Entry i is month i + 1. Each view covers a whole string literal, so its data() is
// null-terminated and can be passed to snprintf's %s.
constexpr std::array<std::string_view, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Reads an unsigned number of 1 to `maxDigits` digits at `pos`.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, size_t maxDigits) {
    size_t start = pos;
    while (pos < text.size() && pos - start < maxDigits &&
           std::isdigit(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
    if (pos == start) {
        return std::nullopt;
    }
    int value = 0;
    // The digit limit keeps the value small (callers ask for at most 4 digits, so 9999), so the
    // conversion cannot overflow and its result needs no check.
    std::from_chars(text.data() + start, text.data() + pos, value);
    return value;
}

// On a mismatch pos stays put, so the caller can try another form from the same place.
bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

void SkipSpaces(std::string_view text, size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

} // namespace

DateTime DateTimeExtensions::MinValue() {
    return time_point_cast<milliseconds>(sys_days{year{1} / January / 1});
}

DateTime DateTimeExtensions::FromUnixTimestamp(int32_t timestamp) {
    if (timestamp <= 0) {
        return MinValue();
    }
    return DateTime{seconds{timestamp}};
}

// The argument's type alone picks the unit: 1500 is 1.5 seconds after the epoch as int64_t, but 25
// minutes as int32_t.
DateTime DateTimeExtensions::FromUnixTimestamp(int64_t timestamp) {
    if (timestamp <= 0) {
        return MinValue();
    }
    return DateTime{milliseconds{timestamp}};
}

int64_t DateTimeExtensions::ToUnixSeconds(DateTime time) {
    // Flooring matters before 1970: -1 ms gives -1, where a truncating cast would give 0.
    return floor<seconds>(time).time_since_epoch().count();
}

DateTime DateTimeExtensions::UtcNow() {
    if (const auto& source = NowSource()) {
        return source();
    }
    return time_point_cast<milliseconds>(system_clock::now());
}

void DateTimeExtensions::SetUtcNowSource(std::function<DateTime()> source) {
    NowSource() = std::move(source);
}

DateTime DateTimeExtensions::Date(DateTime time) {
    return time_point_cast<milliseconds>(floor<days>(time));
}

std::string DateTimeExtensions::ToGeneralString(DateTime time) {
    const sys_days day = floor<days>(time);
    const year_month_day ymd{day};
    // Because day is floored, the difference is at least 0 and under 24 hours even for times
    // before 1970.
    const hh_mm_ss<milliseconds> clock{time - day};
    char text[48];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::string DateTimeExtensions::ToLongDateString(DateTime time) {
    const year_month_day ymd{floor<days>(time)};
    char text[48];
    std::snprintf(text, sizeof text, "%02u %s %04d", static_cast<unsigned>(ymd.day()),
                  MonthNames[static_cast<unsigned>(ymd.month()) - 1].data(), static_cast<int>(ymd.year()));
    return text;
}

std::optional<DateTime> DateTimeExtensions::Parse(std::string_view text) {
    size_t pos = 0;
    SkipSpaces(text, pos);
    std::optional<int> dayNumber;
    std::optional<int> monthNumber;
    std::optional<int> yearNumber;
    const std::optional<int> first = ReadNumber(text, pos, 2);
    if (!first) {
        return std::nullopt;
    }
    // The first separator picks the form: in "03/05/2024" the 3 is the month, in "05 March 2024"
    // the 5 is the day.
    if (Expect(text, pos, '/')) {
        monthNumber = first;
        dayNumber = ReadNumber(text, pos, 2);
        if (!Expect(text, pos, '/')) {
            return std::nullopt;
        }
        yearNumber = ReadNumber(text, pos, 4);
    } else {
        dayNumber = first;
        if (!Expect(text, pos, ' ')) {
            return std::nullopt;
        }
        SkipSpaces(text, pos);
        size_t start = pos;
        while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) {
            ++pos;
        }
        const std::string_view word = text.substr(start, pos - start);
        for (size_t i = 0; i < MonthNames.size(); ++i) {
            if (EqualsIgnoreCase(word, MonthNames[i]) || EqualsIgnoreCase(word, MonthNames[i].substr(0, 3))) {
                monthNumber = static_cast<int>(i) + 1;
            }
        }
        if (!monthNumber || !Expect(text, pos, ' ')) {
            return std::nullopt;
        }
        SkipSpaces(text, pos);
        yearNumber = ReadNumber(text, pos, 4);
    }
    // A number missing between separators is caught only here: "03//2024" passes both slash checks
    // with no day.
    if (!dayNumber || !monthNumber || !yearNumber || *yearNumber < 1) {
        return std::nullopt;
    }
    const year_month_day ymd{year{*yearNumber}, month{static_cast<unsigned>(*monthNumber)},
                             day{static_cast<unsigned>(*dayNumber)}};
    // ok() knows month lengths and leap years: 02/29/2024 passes, 02/29/2023 does not.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    milliseconds timeOfDay{0};
    SkipSpaces(text, pos);
    if (pos < text.size()) {
        const std::optional<int> h = ReadNumber(text, pos, 2);
        std::optional<int> m;
        std::optional<int> s;
        if (h && Expect(text, pos, ':')) {
            m = ReadNumber(text, pos, 2);
            if (m && Expect(text, pos, ':')) {
                s = ReadNumber(text, pos, 2);
            }
        }
        // Once text follows the date it must be a complete time: "14:07" leaves s empty and fails.
        if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) {
            return std::nullopt;
        }
        timeOfDay = hours{*h} + minutes{*m} + seconds{*s};
        SkipSpaces(text, pos);
        if (pos != text.size()) {
            return std::nullopt;
        }
    }
    return time_point_cast<milliseconds>(sys_days{ymd}) + timeOfDay;
}

} // namespace vantor
