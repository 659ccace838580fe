// The printf-based floating-point conversions stand in for the standard's where a library lacks
// them (the browser build); here they are held to the standard's own results.
#include "platform/compat/CharConv.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// to_chars writes no terminating zero, so the string is built from the range up to r.ptr. The
// shortest text of a double has at most 24 characters, as in -2.2250738585072014e-308, so 64 bytes
// always suffice.
template <class T>
std::string StandardText(T value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// The error code is checked with EXPECT_EQ because the ASSERT macros return without a value and
// cannot be used in a function that returns a string.
template <class T>
std::string PrintfText(T value) {
    char buffer[64];
    const auto r = compat::printf_based::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

// Fixed edge cases come first, then values made from random bits. The generator's seed is
// constant, so a failure shows up again with the same values on the next run.
template <class T>
std::vector<T> Samples() {
    using L = std::numeric_limits<T>;
    std::vector<T> values = {L::max(),     L::lowest(),   L::min(),      L::denorm_min(),
                             L::epsilon(), L::infinity(), -L::infinity()};
    // For float the cast rounds to the nearest value, so 123456789.0 is tested as 123456792. The
    // list has numbers whose shorter form is scientific, such as 100000 (1e+05), beside ones that
    // stay fixed.
    for (double v : {0.0, -0.0, 1.0, -1.0, 0.1, 1.5, 100000.0, 123456789.0, 1e21, 1e-7, 5e-5, 0.3, 2.5e10}) {
        values.push_back(static_cast<T>(v));
    }
    // These values need a double's range or precision: as a float 5e-324 would be zero.
    // 9007199254740993 is 2^53 + 1, which even a double cannot hold and rounds to an even
    // neighbour.
    if constexpr (sizeof(T) == sizeof(double)) {
        values.insert(values.end(), {1e23, 9007199254740993.0, 5e-324, 1e15, 1e16, 123.456, 2.0 / 3.0});
    }
    // Random bit patterns cover every exponent and digit count.
    std::mt19937_64 random(20240601);
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    // The float run keeps the low 32 bits of each draw. About 1 float pattern in 256 has the
    // all-ones exponent, and nearly all of those are NaN and are left out, so slightly fewer than
    // 20000 values are added.
    for (int i = 0; i < 20000; ++i) {
        const Bits bits = static_cast<Bits>(random());
        T value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isnan(value)) {
            values.push_back(value);
        }
    }
    return values;
}

} // namespace

TEST(PrintfCharConv, ShortestTextMatchesTheStandard) {
    // Comparing text rather than numbers also tells -0 from 0. ASSERT ends the test at the first
    // mismatch instead of printing thousands.
    for (double value : Samples<double>()) {
        ASSERT_EQ(PrintfText(value), StandardText(value)) << "double bits of " << value;
    }
    for (float value : Samples<float>()) {
        ASSERT_EQ(PrintfText(value), StandardText(value)) << "float " << value;
    }
}

TEST(PrintfCharConv, PrecisionAndFormatMatchTheStandard) {
    // A precision of 800 asks for more digits than any double has, so the rest must be filled with
    // zeros. Such a text takes about 808 characters, hence the 1200-byte buffers below.
    const std::pair<std::chars_format, int> formats[] = {{std::chars_format::general, 7},
                                                         {std::chars_format::general, 1},
                                                         {std::chars_format::scientific, 800},
                                                         {std::chars_format::scientific, 3},
                                                         {std::chars_format::fixed, 2}};
    for (double value : {0.0, 1.0, -2.5, 1234567.891, 1e-9, 6.02214076e23, 0.1, 5e-324}) {
        for (const auto& [format, precision] : formats) {
            char standard[1200];
            char printf[1200];
            const auto a = std::to_chars(standard, standard + sizeof standard, value, format, precision);
            const auto b =
                compat::printf_based::to_chars(printf, printf + sizeof printf, value, format, precision);
            EXPECT_EQ(std::string(printf, b.ptr), std::string(standard, a.ptr)) << value << " " << precision;
        }
    }
    // 1234.5 needs six characters, so three bytes must give an error rather than a cut number.
    char small[3];
    EXPECT_EQ(compat::printf_based::to_chars(small, small + sizeof small, 1234.5).ec,
              std::errc::value_too_large);
}

TEST(PrintfCharConv, ParsingMatchesTheStandard) {
    // Several inputs are ones strtod reads differently: it skips a leading space, takes a plus
    // sign and reads hexadecimal, while from_chars refuses the first two and reads only the 0 of
    // "0x1p3". Others must stop early: "1e" gives 1 and leaves the e, and "infinite" ends after
    // "inf".
    const char* inputs[] = {"1.5",
                            "-0",
                            "0",
                            ".5",
                            "5.",
                            "1e5",
                            "1E-5",
                            "1e",
                            "1e+",
                            "1.5x",
                            "+1",
                            " 1",
                            "",
                            "-",
                            ".",
                            "abc",
                            "inf",
                            "-INF",
                            "Infinity",
                            "infinite",
                            "nan",
                            "NaN(abc)",
                            "nan(",
                            "0x1p3",
                            "1e400",
                            "-1e400",
                            "1e-400",
                            "3.4e39",
                            "1e-46",
                            "123456789012345678901234567890",
                            "0.000000000000000000000000000000000000000000001",
                            "2.2250738585072011e-308"};
    for (const char* input : inputs) {
        const char* end = input + std::strlen(input);
        // 42 marks an untouched result. On failure the standard leaves the value as it was, so
        // both variables must still hold 42 for input such as "abc" or "1e400".
        double standardD = 42;
        double printfD = 42;
        const auto a = std::from_chars(input, end, standardD);
        const auto b = compat::printf_based::from_chars(input, end, printfD);
        EXPECT_EQ(b.ec, a.ec) << "double '" << input << "'";
        EXPECT_EQ(b.ptr - input, a.ptr - input) << "double '" << input << "'";
        // NaN is unequal even to itself, so for NaN only the error code and the consumed length
        // are compared.
        if (!std::isnan(standardD)) {
            EXPECT_EQ(printfD, standardD) << "double '" << input << "'";
        }
        // Float is parsed from the text again because its limits differ: "3.4e39" and "1e-46" are
        // ordinary doubles but out of range for a float.
        float standardF = 42;
        float printfF = 42;
        const auto c = std::from_chars(input, end, standardF);
        const auto d = compat::printf_based::from_chars(input, end, printfF);
        EXPECT_EQ(d.ec, c.ec) << "float '" << input << "'";
        EXPECT_EQ(d.ptr - input, c.ptr - input) << "float '" << input << "'";
        if (!std::isnan(standardF)) {
            EXPECT_EQ(printfF, standardF) << "float '" << input << "'";
        }
    }
}
