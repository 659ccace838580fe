/*
 * Holds the installed measure, the line height and a change counter in one shared state. Measure
 * calls the installed function if there is one and otherwise falls back to Approximate.
 */
#include "platform/ui/TextMetrics.h"

namespace platform {
namespace {
struct State {
    TextMetrics::MeasureFn measure;
    float lineHeight = 1.2f;
    unsigned generation = 1;
};
State& Current() {
    static State state;
    return state;
}
} // namespace

// Worked example: "a b" at size 10 is 0.55 + 0.3 + 0.55 = 1.4 em, so 14 wide, or 15.12 in bold.
float TextMetrics::Approximate(std::string_view utf8, float fontSize, bool bold) {
    float em = 0;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80) {
            continue; // continuation byte of a multi-byte character
        }
        em += c == ' ' ? 0.3f : 0.55f;
    }
    return em * fontSize * (bold ? 1.08f : 1.0f);
}

float TextMetrics::Measure(std::string_view utf8, float fontSize, bool bold) {
    const State& s = Current();
    return s.measure ? s.measure(utf8, fontSize, bold) : Approximate(utf8, fontSize, bold);
}

float TextMetrics::LineHeightFactor() {
    return Current().lineHeight;
}

void TextMetrics::Install(MeasureFn measure, float lineHeightFactor) {
    State& s = Current();
    s.measure = std::move(measure);
    s.lineHeight = lineHeightFactor > 0 ? lineHeightFactor : 1.2f;
    // Must change on every Install, even one that returns to the approximation, or labels would
    // keep a stale layout.
    ++s.generation;
}

unsigned TextMetrics::Generation() {
    return Current().generation;
}

} // namespace platform
