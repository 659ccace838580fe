#pragma once
// Short coin labels: 12345 coins read "12.3K". Every coin label of the game goes through here.
#include "data/format/NumberCulture.h"

#include <cstdint>
#include <string>

namespace stompix {

class KiloFormatter {
public:
    /// Amounts from -9999 to 9999 in full with group separators ("9,999" written as "9.999");
    /// larger magnitudes divided into "K" (thousands), "M" (millions) or "B" (billions) with at
    /// most one decimal, cut and not rounded (19999 -> "19.9K"); negative amounts get a leading
    /// "-". Every ',' of the result becomes '.'. The smallest int formats as "-2.1B".
    static std::string KiloFormat(int num, const NumberCulture& culture = NumberCulture::Current());
    /// The same for 64-bit amounts, with "T" (trillions) from 10^12 up. The smallest 64-bit value
    /// formats as "-9223372T".
    static std::string KiloFormat(int64_t num, const NumberCulture& culture = NumberCulture::Current());
};

} // namespace stompix
