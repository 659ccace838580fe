#pragma once
// Number texts of the backend protocol: always the invariant culture (decimal point ".", no
// grouping), whatever the process locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::detail {

/// General format with at most 7 significant digits, trailing zeros dropped: 1.2f -> "1.2",
/// 1.4f -> "1.4", 100.0f -> "100", 1e20f -> "1E+20".
std::string FormatFloat(float value);
/// The shortest text that reads back as the same double: 0.1 -> "0.1", 3.0 -> "3", 1e20 -> "1E+20".
std::string FormatDouble(double value);
/// The nearest integer, halves to the even neighbour (12.5 -> 12, 13.5 -> 14), clamped to the
/// 32-bit range.
int32_t RoundHalfEven(double value);
/// A whole decimal number of the 32-bit range, optionally signed and surrounded by white space.
std::optional<int32_t> ParseInt32(std::string_view text);
/// A decimal number (optionally signed, with fraction and exponent) surrounded by optional white
/// space, as a float; nullopt for anything else, including values out of the float range.
std::optional<float> ParseFloat(std::string_view text);

} // namespace vantor::detail
