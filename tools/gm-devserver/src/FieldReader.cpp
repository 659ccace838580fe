/*
 * Turns the text of form fields into checked values. Text, Integer and Number look a field up by
 * name and pass any problem to Fail, while the numeric checks rest on std::from_chars, which
 * ignores the locale. The reader holds a reference to the form, so the form must outlive it.
 */
#include "FieldReader.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace gmdev {

namespace {

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and takes no plus sign, and it stops at the first character it
    // cannot use, so "12a" is caught by ptr != end and a value beyond 64 bits by ec.
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

bool IsNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", which only the isfinite test turns away.
    return !text.empty() && ec == std::errc{} && ptr == end && std::isfinite(value);
}

} // namespace

void FieldReader::Fail(std::string message) {
    if (_error.empty()) {
        _error = std::move(message);
    }
}

std::string FieldReader::Text(std::string_view name, bool allowEmpty) {
    const std::string* value = _fields.Find(name);
    if (value == nullptr) {
        Fail("missing field \"" + std::string(name) + "\"");
        return {};
    }
    if (!allowEmpty && value->empty()) {
        Fail("field \"" + std::string(name) + "\" is empty");
    }
    return *value;
}

std::optional<std::string> FieldReader::OptionalText(std::string_view name) const {
    const std::string* value = _fields.Find(name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::int64_t FieldReader::Integer(std::string_view name, std::int64_t min, std::int64_t max) {
    const std::string* value = _fields.Find(name);
    if (value == nullptr) {
        Fail("missing field \"" + std::string(name) + "\"");
        return 0;
    }
    const std::optional<std::int64_t> number = ParseInteger(*value);
    if (!number) {
        Fail("field \"" + std::string(name) + "\" is not an integer: \"" + *value + "\"");
        return 0;
    }
    if (*number < min || *number > max) {
        Fail("field \"" + std::string(name) + "\" is out of range (" + std::to_string(min) + " to " +
             std::to_string(max) + "): " + *value);
        return 0;
    }
    return *number;
}

int FieldReader::Int32(std::string_view name, std::int64_t min, std::int64_t max) {
    // The cast keeps the value only while min and max lie within the range of int, as the defaults
    // do.
    return static_cast<int>(Integer(name, min, max));
}

std::string FieldReader::Number(std::string_view name) {
    std::string value = Text(name);
    // After an earlier problem the check is skipped, since Fail would drop its message anyway.
    if (Ok() && !IsNumber(value)) {
        Fail("field \"" + std::string(name) + "\" is not a number: \"" + value + "\"");
    }
    return value;
}

bool FieldReader::IsDecimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    if (i == intStart) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    if (text[i] != '.') {
        return false;
    }
    const std::size_t fracStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    // At least one digit must follow the point: "-0.5" passes, "5." does not.
    return i == text.size() && i > fracStart;
}

} // namespace gmdev
