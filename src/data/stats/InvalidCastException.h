#pragma once
// Raised when a stat is read or written under a type other than its own.
#include <stdexcept>
#include <string>

namespace stompix {

class InvalidCastException : public std::runtime_error {
public:
    /// Without text, as the type checks of the stats raise it.
    InvalidCastException() : std::runtime_error("") {}
    explicit InvalidCastException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace stompix
