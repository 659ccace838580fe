/*
 * Implements a number stored as a float prefix and an int power of ten, in a state object that
 * copies share. The public constructors and the arithmetic normalize the prefix to a magnitude
 * from 1 up to 10, or store 0 with power 0; SetPrefix and SetPower store what they are given and
 * raise the change event. Operators work on prefix and power directly and build results through
 * AddInternal and MultiplyInternal, whose powers saturate. An absent value has no state, and
 * reading it throws.
 */
#include "data/scientific/ScientificFloat.h"

#include "data/format/NumberCulture.h"
#include "data/scientific/Extensions.h"
#include "platform/compat/CharConv.h"
#include "platform/log/Log.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace stompix {

namespace {

// A float holds about seven significant digits, so a number 30 powers smaller cannot change the
// larger one. The limit also keeps 10^gap x prefix inside the float range in AddInternal.
constexpr int kMaxPowerGap = 30;

// 10^n as a float, the way the mantissa arithmetic scales prefixes.
float Pow10f(int64_t n) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(n)));
}

// Powers are summed in 64 bits and saturate at the ends of the 32-bit range instead of wrapping.
int SaturatePower(int64_t power) {
    if (power > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (power < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(power);
}

// log10 of a float, rounded to float.
float Log10f(float v) {
    return static_cast<float>(std::log10(static_cast<double>(v)));
}

// Replaces an infinite or maximal prefix, which the constructor would refuse or could not use
// well, with 9.99 of the same sign. NaN passes through, since both comparisons are false for it.
float ClampPrefix(float p) {
    constexpr float kMax = std::numeric_limits<float>::max();
    if (p >= kMax) {
        return 9.99f;
    }
    if (p <= -kMax) {
        return -9.99f;
    }
    return p;
}

// Brings both prefixes to the lower power, adds them and normalizes the sum. 5E+3 + 2E+1 has m =
// 1: 500 + 2 = 502, e = 2, so the result is 5.02E+3. An exact zero leaves early because it has no
// logarithm.
ScientificFloat AddInternal(float aPrefix, float bPrefix, int aPower, int bPower) {
    const int m = std::min(aPower, bPower);
    const float pa = ClampPrefix(Pow10f(static_cast<int64_t>(aPower) - m) * aPrefix);
    const float pb = ClampPrefix(Pow10f(static_cast<int64_t>(bPower) - m) * bPrefix);
    const float s = pa + pb;
    if (s == 0) {
        return ScientificFloat::Zero();
    }
    double l = std::log10(std::fabs(static_cast<double>(s)));
    if (l < 0) {
        // A sum below 1 needs the next lower power: trunc(-1.3) would leave a prefix of 0.5.
        l = std::floor(l);
    }
    const int e = static_cast<int>(l);
    return ScientificFloat(ClampPrefix(s / Pow10f(e)), SaturatePower(static_cast<int64_t>(m) + e));
}

// Neither prefix may be zero, as the logarithm would be infinite; operator* and operator/ handle
// zeros beforehand. 5E+3 x 4E+2 gives p = 20 and t = 1, hence 2 with power 3 + 2 + 1 = 6.
ScientificFloat MultiplyInternal(float aPrefix, float bPrefix, int aPower, int bPower) {
    const float p = aPrefix * bPrefix;
    // The logarithm in double: rounded to float, that of a product just below a power of ten
    // (99.99999) reads as the power itself, and the prefix would land just below 1.
    const int t = static_cast<int>(std::log10(std::fabs(static_cast<double>(p))));
    return ScientificFloat(ClampPrefix(p / Pow10f(t)),
                           SaturatePower(static_cast<int64_t>(aPower) + bPower + t));
}

// Subtracting in 64 bits keeps the gap between the two ends of the int range from overflowing.
int64_t PowerGap(int a, int b) {
    return std::llabs(static_cast<int64_t>(a) - b);
}

std::string FloatText(float v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-Infinity" : "Infinity";
    }
    char buffer[64];
    const auto r = compat::to_chars(buffer, buffer + sizeof(buffer), v);
    std::string text(buffer, r.ptr);
    // Uses the culture's separator so that ParseScientificFloatString, which expects it, can read
    // the text back under the same culture.
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
        text.replace(dot, 1, NumberCulture::Current().DecimalSeparator);
    }
    return text;
}

} // namespace

ScientificFloat::ScientificFloat() : ScientificFloat(Raw{}, 0, 0) {}

// Stores the pair unchecked, for callers that already know it is valid.
ScientificFloat::ScientificFloat(Raw, float prefix, int power) : _state(std::make_shared<State>()) {
    _state->prefix = prefix;
    _state->power = power;
}

ScientificFloat::ScientificFloat(float prefix, int power) : ScientificFloat(Raw{}, 0, 0) {
    if (prefix == 0) {
        return;
    }
    if (!std::isfinite(prefix)) {
        throw std::invalid_argument("Prefix of a scientific expression must be a finite number");
    }
    float a = std::fabs(prefix);
    int64_t p = power;
    if (a >= 10 || a < 1) {
        const bool large = a >= 10;
        int t = static_cast<int>(Log10f(a));
        float scaled = a / Pow10f(t);
        if (large) {
            // The float logarithm of a value just below a power of ten can round up to that
            // power (log10(99.99999f) reads as 2), which would leave a prefix just below 1.
            while (scaled < 1) {
                --t;
                scaled = a / Pow10f(t);
            }
            while (scaled >= 10) {
                ++t;
                scaled = a / Pow10f(t);
            }
        }
        p += t;
        a = scaled;
    }
    // Below 1 the truncated logarithm does not always lift the prefix: 0.5 gives t = 0, stays 0.5
    // and is refused here. AddInternal takes the floor of its logarithm for this reason.
    if (a < 1) {
        throw std::invalid_argument("Prefix of a scientific expression should be higher than 1!");
    }
    _state->prefix = prefix < 0 ? -a : a;
    _state->power = SaturatePower(p);
}

ScientificFloat::ScientificFloat(float value) : ScientificFloat(Extensions::Scientify(value)) {}
ScientificFloat::ScientificFloat(double value) : ScientificFloat(Extensions::Scientify(value)) {}
// Widened explicitly because a plain int would match the float, double and 64-bit overloads
// equally well and the call would be ambiguous.
ScientificFloat::ScientificFloat(int value)
    : ScientificFloat(Extensions::Scientify(static_cast<int64_t>(value))) {}
ScientificFloat::ScientificFloat(int64_t value) : ScientificFloat(Extensions::Scientify(value)) {}
ScientificFloat::ScientificFloat(uint64_t value) : ScientificFloat(Extensions::Scientify(value)) {}

ScientificFloat ScientificFloat::Null() {
    return ScientificFloat(std::shared_ptr<State>());
}
// Each call makes a new state, so changing one zero through its setters cannot affect another.
ScientificFloat ScientificFloat::Zero() {
    return ScientificFloat(Raw{}, 0, 0);
}
ScientificFloat ScientificFloat::MaxValue() {
    return ScientificFloat(Raw{}, 9.99999f, std::numeric_limits<int>::max());
}
ScientificFloat ScientificFloat::MinValue() {
    return ScientificFloat(Raw{}, 9.99999f, std::numeric_limits<int>::min());
}

// Every access to prefix, power or event passes through here, so an absent value fails with an
// exception instead of a null dereference. Test IsNull() first where absence is possible.
ScientificFloat::State& ScientificFloat::Get() const {
    if (!_state) {
        throw std::logic_error("ScientificFloat: use of an absent value");
    }
    return *_state;
}

float ScientificFloat::Prefix() const {
    return Get().prefix;
}
int ScientificFloat::Power() const {
    return Get().power;
}

// Stores the prefix without normalizing it; the caller keeps it in range. Changing prefix and
// power together raises two events, and a listener sees the new prefix with the old power in
// between.
void ScientificFloat::SetPrefix(float prefix) {
    State& s = Get();
    if (s.prefix != prefix) {
        s.prefix = prefix;
        s.propertyChanged.Invoke();
    }
}

void ScientificFloat::SetPower(int power) {
    State& s = Get();
    if (s.power != power) {
        s.power = power;
        s.propertyChanged.Invoke();
    }
}

platform::Event<>& ScientificFloat::PropertyChanged() {
    return Get().propertyChanged;
}
void ScientificFloat::RaisePropertyChanged() {
    Get().propertyChanged.Invoke();
}

// Gives an independent object: a plain copy would follow later changes to this one. Subscribers to
// the change event are not carried over.
ScientificFloat ScientificFloat::Clone() const {
    return ScientificFloat(Raw{}, Prefix(), Power());
}

std::string ScientificFloat::ToString() const {
    const State& s = Get();
    // std::to_string writes the minus of a negative power itself, so only the plus is added here:
    // 2E-4, 1.5E+3.
    return FloatText(s.prefix) + (s.power < 0 ? "E" : "E+") + std::to_string(s.power);
}

ScientificFloat::operator double() const {
    const State& s = Get();
    // Tested before scaling, because SetPrefix(0) can leave a large power behind, and infinity
    // times zero would be NaN.
    if (s.prefix == 0) {
        return 0;
    }
    const double v = std::pow(10.0, s.power) * static_cast<double>(s.prefix);
    if (!std::isfinite(v)) {
        platform::Log::Error(ToString() + " cannot be converted to double. Overflow");
        return 0;
    }
    return v;
}

ScientificFloat::operator uint64_t() const {
    const State& s = Get();
    if (s.prefix == 0) {
        return 0;
    }
    const double v = std::pow(10.0, s.power) * static_cast<double>(s.prefix);
    // 2^64 and -2^63 are exact doubles; anything outside has no 64-bit form.
    constexpr double kTwo64 = 18446744073709551616.0;
    constexpr double kMinusTwo63 = -9223372036854775808.0;
    if (!std::isfinite(v) || v >= kTwo64 || v < kMinusTwo63) {
        platform::Log::Error(ToString() + " cannot be converted to ulong. Overflow");
        return 0;
    }
    // Converting a negative double straight to an unsigned type is undefined, so it goes through
    // int64_t and wraps: -1 becomes 2^64 - 1. Fractions are cut off toward zero.
    if (v < 0) {
        return static_cast<uint64_t>(static_cast<int64_t>(v));
    }
    return static_cast<uint64_t>(v);
}

ScientificFloat operator+(const ScientificFloat& a, const ScientificFloat& b) {
    if (PowerGap(a.Power(), b.Power()) <= kMaxPowerGap) {
        return AddInternal(a.Prefix(), b.Prefix(), a.Power(), b.Power());
    }
    // Beyond the gap one operand is returned as it is, sharing its state; Clone the result before
    // changing it.
    return a > b ? a : b;
}

// Within the gap this adds the negated b. Beyond it the operand with the higher power decides:
// 3E+40 - 2E+5 is 3E+40, and with the operands swapped it is -3E+40, built as a new object.
ScientificFloat operator-(const ScientificFloat& a, const ScientificFloat& b) {
    if (PowerGap(a.Power(), b.Power()) > kMaxPowerGap) {
        if (a >= b) {
            return a;
        }
        return ScientificFloat(-b.Prefix(), b.Power());
    }
    return AddInternal(a.Prefix(), -b.Prefix(), a.Power(), b.Power());
}

ScientificFloat operator*(const ScientificFloat& a, const ScientificFloat& b) {
    if (a.Prefix() == 0 || b.Prefix() == 0) {
        return ScientificFloat::Zero();
    }
    return MultiplyInternal(a.Prefix(), b.Prefix(), a.Power(), b.Power());
}

ScientificFloat operator/(const ScientificFloat& a, const ScientificFloat& b) {
    // Tested before the divisor, so zero divided by zero gives Zero and does not throw.
    if (a.Prefix() == 0) {
        return ScientificFloat::Zero();
    }
    if (b.Prefix() == 0) {
        throw std::domain_error("divide by zero");
    }
    // a / b = a x (10 / b.prefix) x 10^(-b.power - 1); at the top power a negative divisor power
    // would push the result past the range, so it is held at the top.
    const int bPower = a.Power() == std::numeric_limits<int>::max() && b.Power() < 0
                           ? -1
                           : SaturatePower(-static_cast<int64_t>(b.Power()) - 1);
    // 6E+5 / 3E+2 multiplies 6 by 3.333 with bPower = -3: the product 20 gives t = 1, so the
    // prefix is 2 and the power 5 - 3 + 1 = 3.
    return MultiplyInternal(a.Prefix(), 10 / b.Prefix(), a.Power(), bPower);
}

ScientificFloat operator%(const ScientificFloat& a, const ScientificFloat& b) {
    // Division always returns a new object, so changing q in place leaves a and b untouched.
    ScientificFloat q = a / b;
    if (q.Power() < 0) {
        q.SetPrefix(0);
    } else {
        q.SetPrefix(std::trunc(q.Prefix()));
    }
    return a - b * q;
}

// Absent values equal only each other. Two zero prefixes are equal whatever their powers, which
// covers a zero made by SetPrefix. Otherwise both parts must match exactly, with no tolerance for
// rounding.
bool operator==(const ScientificFloat& a, const ScientificFloat& b) {
    if (a.IsNull() || b.IsNull()) {
        return a.IsNull() && b.IsNull();
    }
    if (a.SameObject(b)) {
        return true;
    }
    if (a.Prefix() == 0 && b.Prefix() == 0) {
        return true;
    }
    return a.Power() == b.Power() && a.Prefix() == b.Prefix();
}

// The power decides first and the prefix settles a tie: 1E+3 is greater than 9E+2. Reading the
// power of an absent value throws, here and in operator<.
bool operator>(const ScientificFloat& a, const ScientificFloat& b) {
    return b.Power() < a.Power() || (a.Power() == b.Power() && b.Prefix() < a.Prefix());
}

bool operator<(const ScientificFloat& a, const ScientificFloat& b) {
    return a.Power() < b.Power() || (a.Power() == b.Power() && a.Prefix() < b.Prefix());
}

// Equality comes first, so two absent values compare as true, while a single absent one still
// throws in operator>.
bool operator>=(const ScientificFloat& a, const ScientificFloat& b) {
    return a == b || a > b;
}
bool operator<=(const ScientificFloat& a, const ScientificFloat& b) {
    return a == b || a < b;
}

// Returns a copy of one operand that shares its state, and gives b when neither is greater.
ScientificFloat ScientificFloat::Max(const ScientificFloat& a, const ScientificFloat& b) {
    return a > b ? a : b;
}
ScientificFloat ScientificFloat::Min(const ScientificFloat& a, const ScientificFloat& b) {
    return a > b ? b : a;
}

} // namespace stompix
