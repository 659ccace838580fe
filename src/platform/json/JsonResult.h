#pragma once
// A value or the text of why there is none. Returned instead of throwing by the JSON helpers.
#include <optional>
#include <string>
#include <utility>

namespace platform {

template <typename T>
class JsonResult {
public:
    /// A successful result holding `value`.
    static JsonResult Ok(T value) {
        JsonResult r;
        r._value.emplace(std::move(value));
        return r;
    }
    /// A failed result; `error` says what went wrong, prefixed with the JSON path where one applies.
    static JsonResult Fail(std::string error) {
        JsonResult r;
        r._error = std::move(error);
        return r;
    }

    bool HasValue() const { return _value.has_value(); }
    explicit operator bool() const { return HasValue(); }
    /// The value; only valid when HasValue().
    const T& Value() const& { return *_value; }
    T&& Value() && { return std::move(*_value); }
    const T& operator*() const& { return *_value; }
    const T* operator->() const { return &*_value; }
    /// The value when present, otherwise `fallback`.
    T ValueOr(T fallback) const { return _value ? *_value : std::move(fallback); }
    /// Empty for a successful result.
    const std::string& Error() const { return _error; }

private:
    JsonResult() = default;
    std::optional<T> _value;
    std::string _error;
};

} // namespace platform
