// The big-number parsers and what the game does with a parsed number. The input is one or two
// lines, each a number as a label or a stored text would carry it ("1.5E+3", "2e-4", a plain
// digit string); a first line "#de" reads and writes the lines with a decimal comma. Each line is
// read by both parsers; the values then go through the arithmetic, the comparisons, the
// conversions, the rounding and the label text.
#include "FuzzTarget.h"
#include "data/format/NumberCulture.h"
#include "data/scientific/Extensions.h"
#include "data/scientific/ScientificFloat.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using stompix::Extensions;
using stompix::NumberCulture;
using stompix::ScientificFloat;

namespace {

// The value a text reads as, the exponent form first; none when neither parser takes it.
std::optional<ScientificFloat> Read(std::string_view line) {
    std::optional<ScientificFloat> value;
    try {
        value = Extensions::ParseScientificFloat(line);
    } catch (const std::invalid_argument&) {
        // A digit string with a leading zero does not normalize.
    }
    try {
        const ScientificFloat exact = Extensions::ParseScientificFloatString(line);
        // Its own text reads back as the same number.
        const ScientificFloat again = Extensions::ParseScientificFloatString(exact.ToString());
        FUZZ_EXPECT(again == exact, exact.ToString() + " reads back as " + again.ToString());
        value = exact;
    } catch (const std::invalid_argument&) {
        // Not the exponent form, or a prefix that does not normalize.
    }
    return value;
}

void Use(const ScientificFloat& a, const ScientificFloat& b) {
    for (const ScientificFloat& v :
         {a + b, a - b, a * b, ScientificFloat::Max(a, b), ScientificFloat::Min(a, b)}) {
        (void)v.ToString();
        (void)Extensions::Beautify(v, 2);
    }
    // Division and remainder refuse a zero divisor, unless the dividend is zero too.
    if (a.Prefix() == 0 || b.Prefix() != 0) {
        (void)(a / b).ToString();
        (void)Extensions::Beautify(a % b, 2);
    } else {
        for (auto divide : {+[](const ScientificFloat&x, const ScientificFloat&y) { return x / y; },
                            +[](const ScientificFloat&x, const ScientificFloat&y) { return x % y; }}) {
            try {
                (void)divide(a, b);
                FUZZ_EXPECT(false, "a division by zero gives a value");
            } catch (const std::domain_error&) {
            }
        }
    }
    const bool ordered[] = {a == b, a != b, a<b, a> b, a <= b, a >= b};
    FUZZ_EXPECT(ordered[0] != ordered[1], "== and != agree");
    for (int digits : {0, 2, 7}) {
        (void)Extensions::Round(a.Clone(), digits).ToString();
        (void)Extensions::FloorToInt(a.Clone(), digits).ToString();
    }
    const double d = Extensions::ToDouble(a);
    (void)static_cast<double>(a);
    (void)static_cast<uint64_t>(a);
    (void)Extensions::PresentationPostFix(a.Power());
    if (std::isfinite(d)) {
        (void)ScientificFloat(d).ToString();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string_view text = fuzz::Text(data, size);
    const bool comma = text.substr(0, 4) == "#de\n";
    if (comma) {
        text.remove_prefix(4);
        NumberCulture german;
        german.Name = "de-DE";
        german.GroupSeparator = ".";
        german.DecimalSeparator = ",";
        NumberCulture::SetCurrent(german);
    }
    std::vector<ScientificFloat> values;
    while (values.size() < 2) {
        const size_t end = text.find('\n');
        if (auto value = Read(text.substr(0, end))) {
            values.push_back(*value);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    if (!values.empty()) {
        Use(values.front(), values.back());
    }
    if (comma) {
        NumberCulture::SetCurrent(NumberCulture{});
    }
    return 0;
}
