#pragma once

#include "FormFields.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace gmdev {

// Reads the typed fields of one form and keeps the first problem it meets as a one-line reason;
// a read after a problem still returns a value (empty or 0), so a call reads all its fields and
// checks Ok() once.
class FieldReader {
public:
    explicit FieldReader(const FormFields& fields) : _fields(fields) {}

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    // Records `message` unless a problem is recorded already.
    void Fail(std::string message);

    // The field's text; missing (or empty when `allowEmpty` is false) is a problem.
    std::string Text(std::string_view name, bool allowEmpty = true);
    // The field's text, or none when the form does not carry it.
    std::optional<std::string> OptionalText(std::string_view name) const;
    // A decimal integer within [min, max].
    std::int64_t Integer(std::string_view name, std::int64_t min, std::int64_t max);
    int Int32(std::string_view name, std::int64_t min = std::numeric_limits<int>::min(),
              std::int64_t max = std::numeric_limits<int>::max());
    // A boolean sent as 1 or 0.
    bool Flag(std::string_view name) { return Integer(name, 0, 1) == 1; }
    // A finite number ("1", "-0.5", "2e3"), returned as sent.
    std::string Number(std::string_view name);

    // Invariant-culture decimal: optional minus, digits, optionally a point and more digits.
    static bool IsDecimal(std::string_view text);

private:
    const FormFields& _fields;
    std::string _error;
};

} // namespace gmdev
