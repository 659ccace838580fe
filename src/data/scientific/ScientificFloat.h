#pragma once
// A big number: a float mantissa (the prefix) times an integer power of ten, for values far
// beyond 64-bit integers.
//
// A ScientificFloat is a shared, mutable object: copying one copies the reference, so both copies
// name the same number (use Clone() for a separate one). Some operators hand back one of their
// operands itself rather than a new object (see each operator). A default-constructed value is
// zero; an absent value exists only as Null() and compares as described at operator==. Any other
// use of an absent value throws std::logic_error. Main thread only.
#include "platform/event/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace stompix {

class ScientificFloat {
public:
    /// A new zero (prefix 0, power 0).
    ScientificFloat();
    /// A new normalized number: a prefix of magnitude 10 or more is divided down (power raised);
    /// zero gives (0, 0). Throws std::invalid_argument "Prefix of a scientific expression should be
    /// higher than 1!" for a magnitude below 1 that is not an exact power of ten (0.01 gives 1E-2,
    /// 0.5 fails). A power past the 32-bit range saturates at its end.
    ScientificFloat(float prefix, int power);
    /// Conversions: the value written in exponent form with seven significant digits, split into
    /// prefix and power (see Extensions::Scientify). Non-finite values throw std::invalid_argument.
    ScientificFloat(float value);
    ScientificFloat(double value);
    ScientificFloat(int value);
    ScientificFloat(int64_t value);
    ScientificFloat(uint64_t value);

    /// The absent value (a null reference).
    static ScientificFloat Null();
    bool IsNull() const { return _state == nullptr; }

    /// A new zero.
    static ScientificFloat Zero();
    /// A new (9.99999, 2147483647): the largest value.
    static ScientificFloat MaxValue();
    /// A new (9.99999, -2147483648): the smallest positive value (not the most negative one).
    static ScientificFloat MinValue();

    float Prefix() const;
    /// Stores the prefix as given (no normalization); raises PropertyChanged when it differs.
    void SetPrefix(float prefix);
    int Power() const;
    /// Stores the power; raises PropertyChanged when it differs.
    void SetPower(int power);
    /// Raised by the setters when a stored value changed, and by RaisePropertyChanged.
    platform::Event<>& PropertyChanged();
    /// Raises PropertyChanged unconditionally.
    void RaisePropertyChanged();

    /// True when both name the same object.
    bool SameObject(const ScientificFloat& other) const { return _state == other._state; }
    /// A new object with the same prefix and power (its own PropertyChanged subscribers: none).
    ScientificFloat Clone() const;

    /// The prefix in its shortest text form (current culture's decimal separator), then "E" for a
    /// negative power or "E+" otherwise, then the power: 1.5E+3, 1.5E-3.
    std::string ToString() const;

    /// 10^power x prefix; a result that overflows a double logs "<text> cannot be converted to
    /// double. Overflow" as an engine error and gives 0.
    explicit operator double() const;
    /// The same product as an unsigned 64-bit value (a negative product converts through the signed
    /// value); out of range logs "<text> cannot be converted to ulong. Overflow" and gives 0.
    explicit operator uint64_t() const;

    /// If the powers differ by at most 30, a new sum; otherwise the greater operand itself.
    friend ScientificFloat operator+(const ScientificFloat& a, const ScientificFloat& b);
    /// With powers more than 30 apart: a itself when a >= b, else a new (-b.prefix, b.power);
    /// otherwise a new difference.
    friend ScientificFloat operator-(const ScientificFloat& a, const ScientificFloat& b);
    /// A new product; a new zero when either prefix is 0.
    friend ScientificFloat operator*(const ScientificFloat& a, const ScientificFloat& b);
    /// A new quotient; a new zero when a is zero; throws std::domain_error "divide by zero" when b's
    /// prefix is 0.
    friend ScientificFloat operator/(const ScientificFloat& a, const ScientificFloat& b);
    /// a - b x q with q = a / b cut to a whole prefix (0 when q's power is negative).
    friend ScientificFloat operator%(const ScientificFloat& a, const ScientificFloat& b);

    /// Both absent: true; one absent: false; the same object or both prefixes 0: true; otherwise
    /// equal powers and equal prefixes. != is the negation.
    friend bool operator==(const ScientificFloat& a, const ScientificFloat& b);
    /// Powers first, then prefixes: orders non-negative values correctly (-5E+10 > 3E+2 holds).
    friend bool operator>(const ScientificFloat& a, const ScientificFloat& b);
    friend bool operator<(const ScientificFloat& a, const ScientificFloat& b);
    friend bool operator>=(const ScientificFloat& a, const ScientificFloat& b);
    friend bool operator<=(const ScientificFloat& a, const ScientificFloat& b);

    /// a > b ? a : b (the operand itself).
    static ScientificFloat Max(const ScientificFloat& a, const ScientificFloat& b);
    /// a > b ? b : a (the operand itself).
    static ScientificFloat Min(const ScientificFloat& a, const ScientificFloat& b);

private:
    struct State {
        float prefix = 0;
        int power = 0;
        platform::Event<> propertyChanged;
    };
    struct Raw {};
    ScientificFloat(Raw, float prefix, int power);
    explicit ScientificFloat(std::shared_ptr<State> state) : _state(std::move(state)) {}
    State& Get() const;

    std::shared_ptr<State> _state;
};

} // namespace stompix
