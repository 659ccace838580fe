#pragma once
// The one check of the programs' number flags: plain decimal digits, nothing else. CLI11 on its
// own reads "0x10" as 16 and "010" as 8, wraps "-1" into an unsigned value and names a word that
// is not a number "not in range"; with this check every such text is refused with what is
// expected. Header-only, for the command lines of the game and of the local server.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace platform::cli {

/// Accepts a whole number from `min` to `max` written in decimal digits only (no sign, no spaces,
/// no other base), and hands it on without leading zeros.
inline CLI::Validator Decimal(uint64_t min, uint64_t max = std::numeric_limits<uint64_t>::max()) {
    // A bound at the end of a 64-bit type is no bound a person means.
    const std::string expected = max >= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                     ? "a whole number of at least " + std::to_string(min)
                                     : "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, expected](std::string& text) {
            uint64_t value = 0;
            const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (!digits || error != std::errc() || end != text.data() + text.size() || value < min ||
                value > max) {
                return "must be " + expected + ", not \"" + text + "\"";
            }
            text = std::to_string(value);
            return std::string();
        },
        expected);
}

/// Refuses an empty value (a flag given as "" must not fall back to a default).
inline CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](const std::string& text) { return text.empty() ? std::string("must not be empty") : std::string(); },
        "not empty");
}

} // namespace platform::cli
