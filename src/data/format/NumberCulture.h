#pragma once
// The number-formatting culture of the game's labels. Formatting never reads the machine's locale:
// the culture is an explicit setting, so a label reads the same on every device unless the game
// chooses otherwise.
#include <cstdint>
#include <string>
#include <string_view>

namespace stompix {

struct NumberCulture {
    /// The culture's name as reported in log lines ("en-US"; empty for the invariant culture).
    std::string Name = "en-US";
    /// Put between groups of three integer digits ("N0"-style formats).
    std::string GroupSeparator = ",";
    /// Put between the integer and the fractional digits.
    std::string DecimalSeparator = ".";
    /// Put in front of a negative number.
    std::string NegativeSign = "-";

    /// The culture formatting uses now. Defaults to English (',' groups, '.' decimals). Main thread.
    static const NumberCulture& Current();
    /// Replaces the current culture for every later formatting call.
    static void SetCurrent(NumberCulture culture);
    /// The culture-independent form: ',' groups, '.' decimals, empty name.
    static const NumberCulture& Invariant();

    /// Writes an integer with group separators, like the "N0" format: 1234567 -> "1,234,567".
    std::string FormatGrouped(int64_t value) const;
    /// The same for a magnitude with an explicit sign, so the smallest 64-bit value has a form too.
    std::string FormatGrouped(uint64_t magnitude, bool negative) const;
};

} // namespace stompix
